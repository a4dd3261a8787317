# The My Stations page: the add form, the hint or the notice that there are none, and the list of
# station cards; paths are relative to qml/.
list(APPEND corvale_qml_files
    stations/StationField.qml
    stations/StationList.qml
    stations/StationRow.qml
    stations/StationsPage.qml
)
