# target_sources(corvale PRIVATE ...)

# commands
target_sources(corvale PRIVATE
    core/player_address.h core/player_address.cpp
    core/command.h core/command.cpp
    core/callbacks.h core/callbacks.cpp
)
