pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A centred, word-wrapped line of a dialog's card: the title (15 px, semi-bold) or, with
// `secondary`, the explanation under it. Text from players stays plain text.
Text {
    property bool secondary: false

    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    font.pointSize: secondary ? Theme.smallPoints : Theme.textPoints(15)
    font.weight: secondary ? Font.Normal : Font.DemiBold
    color: secondary ? Theme.inkMuted : Theme.ink

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
