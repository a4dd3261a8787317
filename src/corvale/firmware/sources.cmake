# The firmware tasks: asking a player (or its leader) about firmware, the probe and offer, the
# start of an update and its progress monitor, the help page's link rows, and their wiring.
target_sources(corvale PRIVATE
    firmware/firmware_query.h firmware/firmware_query.cpp
    firmware/upgrade_monitor.h firmware/upgrade_monitor.cpp
    firmware/firmware_tasks.h firmware/firmware_tasks.cpp
    firmware/help_items.h firmware/help_items.cpp
    firmware/firmware_wiring.h firmware/firmware_wiring.cpp
)
