# target_sources(corvale PRIVATE ...)
# The registry of known players: identities, adoption and moves.
target_sources(corvale PRIVATE
    players/mac.h players/mac.cpp
    players/player_registry.h players/player_registry.cpp
    players/discovery_driver.h players/discovery_driver.cpp
)
