# The navigation column's rows: the row with its frame and marks, a section heading with its
# caption pill, an entry line with its picture; paths are relative to qml/.
list(APPEND corvale_qml_files
    nav/NavCaption.qml
    nav/NavEntryLine.qml
    nav/NavEntryPicture.qml
    nav/NavHeading.qml
    nav/NavRow.qml
)
