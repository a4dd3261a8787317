pragma ComponentBehavior: Bound
import QtQml

// A flag that follows `value` but rides out a blink: turned off and on again before the event
// loop comes round, `held` stays on. The program republishes a page by clearing every page flag
// and setting the new page's again, in two steps; a page slot bound to `held` keeps its page (its
// fields, focus and drag) through that, and still goes at once when the flag stays off.
QtObject {
    id: flag

    property bool value: false
    property bool held: false

    function settle() {
        flag.held = flag.value;
    }

    onValueChanged: {
        if (flag.value)
            flag.held = true;
        else
            Qt.callLater(flag.settle); // qmllint disable type
    }
    Component.onCompleted: flag.held = flag.value
}
