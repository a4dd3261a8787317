# The players popup: the list of players with their cards, grouping, pause-all and adding a
# player by address; paths are relative to qml/.
list(APPEND corvale_qml_files
    players/DeviceCard.qml
    players/PlayersPanel.qml
    players/PlayersPopup.qml
)
