# C++ behind the QML module; paths are relative to qml/.
list(APPEND corvale_ui_sources
    ${PROJECT_SOURCE_DIR}/src/ui/ui_setup.h
    ${PROJECT_SOURCE_DIR}/src/ui/ui_setup.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/app_setup.h
    ${PROJECT_SOURCE_DIR}/src/ui/app_setup.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/app_window_singleton.h
    ${PROJECT_SOURCE_DIR}/src/ui/app_window_singleton.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/fonts.h
    ${PROJECT_SOURCE_DIR}/src/ui/fonts.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/render_backend.h
    ${PROJECT_SOURCE_DIR}/src/ui/render_backend.cpp
    # ending on the desktop's request, and one running copy per data folder
    ${PROJECT_SOURCE_DIR}/src/ui/exit_requests.h
    ${PROJECT_SOURCE_DIR}/src/ui/exit_requests.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/single_instance.h
    ${PROJECT_SOURCE_DIR}/src/ui/single_instance.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/single_instance_platform.h
    ${PROJECT_SOURCE_DIR}/src/ui/single_instance_platform.cpp
    # the C library's heap, set up before any thread allocates
    ${PROJECT_SOURCE_DIR}/src/ui/heap_setup.h
    ${PROJECT_SOURCE_DIR}/src/ui/heap_setup.cpp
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
    ${PROJECT_SOURCE_DIR}/src/ui/control_face.h
    ${PROJECT_SOURCE_DIR}/src/ui/control_face.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/row_frame.h
    ${PROJECT_SOURCE_DIR}/src/ui/row_frame.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/graphemes.h
    ${PROJECT_SOURCE_DIR}/src/ui/graphemes.cpp
    ${PROJECT_SOURCE_DIR}/src/ui/press_gate.h
    ${PROJECT_SOURCE_DIR}/src/ui/press_gate.cpp

    ${PROJECT_SOURCE_DIR}/src/ui/station_address.h
    ${PROJECT_SOURCE_DIR}/src/ui/station_address.cpp
)

# The Geist faces, embedded from the npm package under qrc:/Corvale/fonts/. A missing file is
# left out with a warning; the program then draws with the fallback face.
set(corvale_geist_dir "${CORVALE_ASSETS_DIR}/geist/dist/fonts/geist-sans")
foreach(face Geist-Bold Geist-Regular Geist-SemiBold)
    set(font_file "${corvale_geist_dir}/${face}.ttf")
    if(EXISTS "${font_file}")
        set_source_files_properties("${font_file}" PROPERTIES QT_RESOURCE_ALIAS "fonts/${face}.ttf")
        list(APPEND corvale_ui_resources "${font_file}")
    else()
        message(WARNING "Font ${font_file} not found; the window falls back to the default face")
    endif()
endforeach()

# The logo's Geo face, from the @fontsource/geo package, which ships it as WOFF only (its one
# weight, 400). The program unpacks it into the TrueType file it holds before registering it.
set(font_file "${CORVALE_ASSETS_DIR}/@fontsource/geo/files/geo-latin-400-normal.woff")
if(EXISTS "${font_file}")
    set_source_files_properties("${font_file}" PROPERTIES QT_RESOURCE_ALIAS "fonts/Geo-Regular.woff")
    list(APPEND corvale_ui_resources "${font_file}")
else()
    message(WARNING "Font ${font_file} not found; the logo falls back to the default face")
endif()

# artwork provider
list(APPEND corvale_ui_sources
    ${PROJECT_SOURCE_DIR}/src/ui/artwork_provider.h
    ${PROJECT_SOURCE_DIR}/src/ui/artwork_provider.cpp
)

# now playing
list(APPEND corvale_ui_sources
    ${PROJECT_SOURCE_DIR}/src/ui/nowplaying_shadow.h
    ${PROJECT_SOURCE_DIR}/src/ui/nowplaying_shadow.cpp
)

