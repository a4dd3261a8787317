# The play queue column: the pane with its header, button lines, confirmation line and save form, and
# the list of songs with its rows; paths are relative to qml/.
list(APPEND corvale_qml_files
    queue/QueueActionLine.qml
    queue/QueueConfirmLine.qml
    queue/QueueEmptyState.qml
    queue/QueueHeader.qml
    queue/QueueList.qml
    queue/QueuePane.qml
    queue/QueueRows.qml
    queue/SaveQueueForm.qml
    queue/TrackQuality.qml
    queue/TrackRow.qml
    queue/TrackTime.qml
)
