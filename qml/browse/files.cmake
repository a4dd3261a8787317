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
