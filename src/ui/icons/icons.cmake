# The icon set: reads glyphs.txt, copies each chosen drawing from the lucide-static package into
# the build folder as a module resource (icons/<name>.svg) and generates the name and kind table
# and the list of QML property names.
# Included from src/ui/files.cmake inside qml/'s directory scope.
set(corvale_glyph_table ${CMAKE_CURRENT_LIST_DIR}/glyphs.txt)
set(corvale_lucide_dir ${CORVALE_ASSETS_DIR}/lucide-static/icons)
if(NOT IS_DIRECTORY ${corvale_lucide_dir})
    message(FATAL_ERROR "The icon drawings are missing: ${corvale_lucide_dir} does not exist. "
        "Run scripts/setup to install the npm assets, or pass -DCORVALE_ASSETS_DIR=<node_modules folder>.")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corvale_glyph_table})

set(corvale_icon_out ${PROJECT_BINARY_DIR}/corvale_icons)
set(corvale_glyph_entries "")
set(corvale_glyph_set "")
file(STRINGS ${corvale_glyph_table} corvale_glyph_lines)
foreach(line IN LISTS corvale_glyph_lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 3)
        message(FATAL_ERROR "glyphs.txt: a line needs a name, a drawing and a kind: '${line}'")
    endif()
    list(GET fields 0 name)
    list(GET fields 1 drawing)
    list(GET fields 2 kind)
    set(svg ${corvale_lucide_dir}/${drawing}.svg)
    if(NOT EXISTS ${svg})
        message(FATAL_ERROR "glyphs.txt: the drawing '${drawing}' for '${name}' is not in ${corvale_lucide_dir}")
    endif()
    configure_file(${svg} ${corvale_icon_out}/icons/${name}.svg COPYONLY)
    set_source_files_properties(${corvale_icon_out}/icons/${name}.svg PROPERTIES QT_RESOURCE_ALIAS icons/${name}.svg)
    list(APPEND corvale_ui_resources ${corvale_icon_out}/icons/${name}.svg)
    if(kind STREQUAL "-")
        set(kind -1)
    endif()
    string(APPEND corvale_glyph_entries "    {QStringLiteral(\"${name}\"), ${kind}},\n")
    # The QML property: lowerCamelCase of the name ("alarm-clock" -> alarmClock, "library-2" -> library2).
    set(property "")
    string(REPLACE "-" ";" parts "${name}")
    foreach(part IN LISTS parts)
        if(property STREQUAL "")
            set(property "${part}")
        else()
            string(SUBSTRING "${part}" 0 1 head)
            string(SUBSTRING "${part}" 1 -1 rest)
            string(TOUPPER "${head}" head)
            string(APPEND property "${head}${rest}")
        endif()
    endforeach()
    string(APPEND corvale_glyph_set " \\\n    X(${property}, \"${name}\")")
endforeach()

# The set as an X-macro, X(<QML property>, "<name>"), from which Glyphs declares one constant
# property per icon: the QML tools then know every icon name, and a misspelt one is an error.
file(CONFIGURE OUTPUT ${corvale_icon_out}/glyph_set.h CONTENT
"// Generated from src/ui/icons/glyphs.txt; edit that file instead.
#pragma once

#define CORVALE_GLYPH_SET(X)@corvale_glyph_set@
" @ONLY)
list(APPEND corvale_ui_sources ${corvale_icon_out}/glyph_set.h)
include_directories(${corvale_icon_out})

file(CONFIGURE OUTPUT ${corvale_icon_out}/glyph_table.cpp CONTENT
"// Generated from src/ui/icons/glyphs.txt; edit that file instead.
#include \"ui/icons/icons.h\"

namespace corvale::ui {

const QList<GlyphEntry> &glyphTable()
{
    static const QList<GlyphEntry> table{
@corvale_glyph_entries@    };
    return table;
}

} // namespace corvale::ui
" @ONLY)
list(APPEND corvale_ui_sources ${corvale_icon_out}/glyph_table.cpp)

# The window's icon, a 256 x 256 RGBA picture kept in the repository.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/window-icon.png PROPERTIES QT_RESOURCE_ALIAS icons/window-icon.png)
list(APPEND corvale_ui_resources ${CMAKE_CURRENT_LIST_DIR}/window-icon.png)
