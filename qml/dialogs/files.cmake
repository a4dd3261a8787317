# The window's menus and dialogs: the track menu and its rows, the question dialog, the two-button
# confirmations and their card; paths are relative to qml/.
list(APPEND corvale_qml_files
    dialogs/AskingDialog.qml
    dialogs/ConfirmDialog.qml
    dialogs/DialogCard.qml
    dialogs/DialogText.qml
    dialogs/TrackMenu.qml
    dialogs/TrackMenuRow.qml
)
