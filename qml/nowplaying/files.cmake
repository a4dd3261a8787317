# The now-playing page and its parts; paths are relative to qml/.
list(APPEND corvale_qml_files
    nowplaying/NowPlayingView.qml
    nowplaying/NowPlayingCover.qml
    nowplaying/NowPlayingQuality.qml
    nowplaying/NowPlayingActions.qml
)
