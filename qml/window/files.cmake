# list(APPEND corvale_qml_files window/...)
