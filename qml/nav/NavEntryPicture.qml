pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The square picture at the start of an entry line: a pictogram tinted in the accent for the
// current entry (muted for the others), or a picture in its own colours. The square keeps its
// size when there is no picture, so labels stay aligned.
Item {
    id: picture

    property url source
    // True: `source` is a pictogram to tint; false: a picture shown as it is.
    property bool tinted
    property bool current

    implicitWidth: 19
    implicitHeight: 19

    // One of the two is present at a time.
    Repeater {
        model: picture.tinted ? 1 : 0
        Icon {
            objectName: "icon"
            anchors.fill: parent
            source: picture.source
            tint: picture.current ? Theme.accent : Theme.inkMuted
        }
    }

    Repeater {
        model: picture.tinted ? 0 : 1
        Image {
            objectName: "image"
            anchors.fill: parent
            source: picture.source
            fillMode: Image.PreserveAspectFit
            smooth: true
            sourceSize.width: Math.ceil(picture.width * Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(picture.height * Screen.devicePixelRatio)
            Accessible.role: Accessible.Graphic
            Accessible.name: ""
        }
    }
}
