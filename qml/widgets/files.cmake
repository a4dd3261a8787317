# The palette singleton and the program's own widgets; paths are relative to qml/.
list(APPEND corvale_qml_singletons
    Theme.qml
    widgets/LoadMore.qml
    widgets/Wrap.qml
)
list(APPEND corvale_qml_files
    widgets/Artwork.qml
    widgets/Badge.qml
    widgets/CardShadow.qml
    widgets/ClockRoom.qml
    widgets/DayPicker.qml
    widgets/DragCard.qml
    widgets/DragOrder.qml
    widgets/DragTouch.qml
    widgets/EmptyState.qml
    widgets/FocusRing.qml
    widgets/Icon.qml
    widgets/IconButton.qml
    widgets/Indeterminate.qml
    widgets/Level.qml
    widgets/LineField.qml
    widgets/Modal.qml
    widgets/Panel.qml
    widgets/PillButton.qml
    widgets/QueueBand.qml
    widgets/SearchField.qml
    widgets/Scrubber.qml
    widgets/SectionLabel.qml
    widgets/Slot.qml
    widgets/SteadyFlag.qml
    widgets/TimeField.qml
    widgets/WideButton.qml
    widgets/drag.js
)
