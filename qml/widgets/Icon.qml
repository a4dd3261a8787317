pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One pictogram of the icon set, drawn in a single colour. `source` is normally a Glyphs URL
// ("image://icon/<name>"); the tint travels in the URL so the provider paints it on every backend.
// Other image URLs are shown as they are, untinted.
Item {
    id: root

    property url source
    property color tint: Theme.ink

    readonly property bool isGlyph: String(source).startsWith("image://icon/")
    // True once a picture with a size is shown; users that leave room for an icon only when
    // there is one read this.
    readonly property bool drawn: picture.status === Image.Ready && picture.implicitWidth > 0

    implicitWidth: 18
    implicitHeight: 18

    Image {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        smooth: true
        // Drawn at the pixel size shown, so strokes stay crisp at every size. One whole size, so a
        // new side is one new picture (Qt 6.4's lint takes Qt.size() for a QSizeF only).
        readonly property int side: Math.max(1, Math.ceil(Math.min(root.width, root.height) * Screen.devicePixelRatio))
        sourceSize: Qt.size(side, side) // qmllint disable type
        source: {
            const text = root.source.toString();
            if (text === "" || root.width <= 0 || root.height <= 0)
                return "";
            if (!root.isGlyph)
                return text;
            return text + "?color=" + encodeURIComponent(root.tint.toString());
        }
    }
}
