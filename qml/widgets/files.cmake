# list(APPEND corvale_qml_files widgets/...)  singletons: list(APPEND corvale_qml_singletons ...)
