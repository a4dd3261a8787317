# The palette singleton and the program's own widgets; paths are relative to qml/.
list(APPEND corvale_qml_singletons
    Theme.qml
)
