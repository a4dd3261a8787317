# The stored files: the store itself, and the five file formats.
target_sources(corvale PRIVATE
    # the store and its platform differences
    store/store.h store/store.cpp
    store/store_platform.h store/store_platform.cpp
    store/store_text.h store/store_text.cpp
    # the five files
    store/known_players.h store/known_players.cpp
    store/screen_order.h store/screen_order.cpp
    store/stations.h store/stations.cpp
    store/decoded.h store/decoded.cpp
    store/searches.h store/searches.cpp
)
if(WIN32)
    target_link_libraries(corvale PRIVATE shell32 ole32)
endif()
