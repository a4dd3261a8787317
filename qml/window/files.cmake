# The main window's own parts; paths are relative to qml/.
list(APPEND corvale_qml_files
    window/ToastLine.qml
)
