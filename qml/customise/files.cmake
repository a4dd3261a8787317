# The customise panel: a list dragged into a new order, with its Close and SAVE; paths are relative
# to qml/.
list(APPEND corvale_qml_files
    customise/CustomisePanel.qml
    customise/CustomiseRow.qml
)
