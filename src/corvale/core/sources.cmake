# target_sources(corvale PRIVATE ...)

# core thread
target_sources(corvale PRIVATE
    core/corethread.h core/corethread.cpp
    core/channel.h
    core/posttogui.h
    core/stop.h core/stop.cpp
)
