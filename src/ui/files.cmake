# C++ behind the QML module; paths are relative to qml/.
list(APPEND corvale_ui_sources
    ${PROJECT_SOURCE_DIR}/src/ui/ui_setup.h
    ${PROJECT_SOURCE_DIR}/src/ui/ui_setup.cpp
)

# icons and painted widgets
# The generated type registration includes QML_ELEMENT headers by their bare names.
include_directories(${PROJECT_SOURCE_DIR}/src/ui ${PROJECT_SOURCE_DIR}/src/ui/icons)
include(${CMAKE_CURRENT_LIST_DIR}/icons/icons.cmake)
list(APPEND corvale_ui_sources
    ${PROJECT_SOURCE_DIR}/src/ui/icons/icons.h
    ${PROJECT_SOURCE_DIR}/src/ui/icons/icons.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/icons/glyphs.h
    ${PROJECT_SOURCE_DIR}/src/ui/icons/glyphs.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/artwork_item.h
    ${PROJECT_SOURCE_DIR}/src/ui/artwork_item.cpp
)
