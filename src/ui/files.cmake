# C++ behind the QML module; paths are relative to qml/.
list(APPEND corvale_ui_sources
    ${PROJECT_SOURCE_DIR}/src/ui/ui_setup.h
    ${PROJECT_SOURCE_DIR}/src/ui/ui_setup.cpp
)
