# The list that shows every page made of settings-style rows (settings, help, details, reports,
# player forms, alarms, the playlist picker, the preset editor), its row and the row's parts; paths
# are relative to qml/.
list(APPEND corvale_qml_files
    settings/SettingsList.qml
    settings/SettingRow.qml
    settings/IconTile.qml
    settings/StatePill.qml
    settings/SettingSwitch.qml
    settings/SettingSlider.qml
    settings/SettingRangeSlider.qml
    settings/SliderTrack.qml
    settings/SliderKnob.qml
    settings/readout.js
    settings/SettingChoice.qml
    settings/SettingField.qml
)
