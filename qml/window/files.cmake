# The main window's own parts; paths are relative to qml/.
list(APPEND corvale_qml_files
    window/MainArea.qml
    window/Overlays.qml
    window/QueueColumn.qml
    window/ToastLine.qml
    window/WindowState.qml
)
