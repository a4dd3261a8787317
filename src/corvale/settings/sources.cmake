# The settings page's tasks: reading and writing settings, the alarms, the player's report
# pages and web forms, and their place in the core's task table.
target_sources(corvale PRIVATE
    settings/page_rules.h settings/page_rules.cpp
    settings/settings_tasks.h settings/settings_tasks.cpp
    settings/alarm_tasks.h settings/alarm_tasks.cpp
    settings/report_tasks.h settings/report_tasks.cpp
    settings/form_tasks.h settings/form_tasks.cpp
    settings/settings_wiring.h settings/settings_wiring.cpp
)
