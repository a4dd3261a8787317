# target_sources(corvale PRIVATE ...)

# commands
target_sources(corvale PRIVATE
    core/player_address.h
    core/command.h core/command.cpp
    core/callbacks.h core/callbacks.cpp
)

# core thread
target_sources(corvale PRIVATE
    core/corethread.h core/corethread.cpp
    core/channel.h
    core/posttogui.h
    core/stop.h
)
