# The alarm editor: its card with the start and stop times and the repeat days; paths are relative
# to qml/.
list(APPEND corvale_qml_files
    alarms/AlarmEditor.qml
    alarms/TimeColumn.qml
)
