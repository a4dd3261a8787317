# The browse views: one entry of a browse screen in each of its shapes (row, tile strip, service
# chips, into line, shelf heading) with their parts; paths are relative to qml/.
list(APPEND corvale_qml_files
    browse/BrowseItemView.qml
    browse/BrowseRowView.qml
    browse/BrowseTile.qml
    browse/ChipRow.qml
    browse/EntryFrame.qml
    browse/EntryPicture.qml
    browse/IntoLine.qml
    browse/OverlayMark.qml
    browse/QuickFade.qml
    browse/ServiceChip.qml
    browse/ShelfHeading.qml
    browse/TileStrip.qml
)
# The browse list with its scroll arithmetic and letter index, the search row and recent
# searches, a screen's head with its buttons, the music-service switch and picker, and the main
# area while no player is known; paths are relative to qml/.
list(APPEND corvale_qml_files
    browse/BrowseHeader.qml
    browse/BrowseHeaderButtons.qml
    browse/BrowseList.qml
    browse/LetterColumn.qml
    browse/NoPlayersState.qml
    browse/RecentSearches.qml
    browse/SearchRow.qml
    browse/ServicePicker.qml
    browse/ServiceSwitch.qml
    browse/scroll.js
)
