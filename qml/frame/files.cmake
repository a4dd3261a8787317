# The window frame's parts: backdrop, navigation column, main-area header, banners and fades,
# transport bar with its stream details chip and the window's key map; paths are relative to qml/.
list(APPEND corvale_qml_files
    frame/Backdrop.qml
    frame/Banner.qml
    frame/BusyBar.qml
    frame/FixedNavRow.qml
    frame/MainFade.qml
    frame/MainHeader.qml
    frame/NavColumn.qml
    frame/NowPlayingBlock.qml
    frame/PlayerPicker.qml
    frame/StreamDetailsChip.qml
    frame/TransportBar.qml
    frame/TransportControls.qml
    frame/WindowKeys.qml
)
