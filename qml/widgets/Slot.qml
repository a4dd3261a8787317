pragma ComponentBehavior: Bound
import QtQuick

// A place in a layout whose content exists only while `shown`: made then and destroyed when it
// goes. A Repeater of one makes it, which Qt 6.4 allows for a component bound to the file that
// declares it (its Loader refuses those). As with a Loader, the content takes the slot's size,
// and a slot given no size of its own takes the content's. The slot sizes it once it is made;
// content that must know its size while it is being made (a list reporting its rows in view)
// fills its parent itself.
Item {
    id: slot

    property bool shown: false
    property Component content: null
    // The content while it exists, else null. Kept from the maker's own reports: a new `content`
    // makes a new item while the count stays 1, which a look-up keyed on the count would miss.
    readonly property Item item: kept.made

    visible: slot.shown
    implicitWidth: slot.item ? slot.item.implicitWidth : 0
    implicitHeight: slot.item ? slot.item.implicitHeight : 0

    QtObject {
        id: kept
        property Item made: null
    }

    Repeater {
        model: slot.shown && slot.content !== null ? 1 : 0
        delegate: slot.content
        onItemAdded: (index, item) => {
            kept.made = item;
            if (item.anchors.fill !== null)
                return;
            item.width = Qt.binding(() => slot.width);
            item.height = Qt.binding(() => slot.height);
        }
        onItemRemoved: (index, item) => {
            if (kept.made === item)
                kept.made = null;
        }
    }
}
