pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// Never drawn: holds the all-zero time of the same shape as `time`, so the text holding it can
// take a width that does not change while the time runs. While `time` is empty (a stream has no
// length) the shape of `fallbackTime` is reserved instead, so a position past 9:59 still fits.
Text {
    id: root

    property string time
    property string fallbackTime

    // Characters as the user sees them: a digit with a combining mark counts once.
    function pattern(shape: string): string {
        const count = Graphemes.count(shape);
        if (count <= 4)
            return "0:00";
        if (count === 5)
            return "00:00";
        if (count <= 7)
            return "0:00:00";
        return "00:00:00";
    }

    text: pattern(time !== "" ? time : fallbackTime)
    textFormat: Text.PlainText
    font.pointSize: Theme.smallPoints
    visible: false
    x: parent ? (parent.width - width) / 2 : 0
    Accessible.ignored: true
}
