pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// A soft shadow without graphical effects, lying under a card of the same rectangle: nested
// rounded bands out to `blur` px, each reaching from the card's edge to its own outer edge, so
// that where k of them lie on top of each other the shadow is as dark as a Gaussian blur of black
// at `alpha` is at that distance from the card (half of `alpha` at the edge, fading to nothing).
// Only the outer edges show, one soft step each; bands that merely met would leave seams.
Item {
    id: root

    property real blur: 28
    property real alpha: 0.55
    property real radius: Theme.modalRadius

    readonly property int rings: 12
    readonly property real step: blur / rings

    // What a blur of standard deviation blur / 2 leaves at `distance` px outside an edge: half
    // the complementary error function, here in a close closed-form fit.
    function fadeAt(distance: real): real {
        const x = distance / (root.blur / 2) / Math.SQRT2;
        const a = 0.147;
        const x2 = x * x;
        const erf = Math.sqrt(1 - Math.exp(-x2 * (4 / Math.PI + a * x2) / (1 + a * x2)));
        return (1 - erf) / 2;
    }

    // The darkness wanted in the k-th step out from the card, and the opacity of the band whose
    // outer edge ends that step: laid over the bands beyond it, it gives just that darkness.
    function wanted(k: int): real {
        return k >= root.rings ? 0 : root.alpha * root.fadeAt((k + 0.5) * root.step);
    }
    function bandAlpha(k: int): real {
        return 1 - (1 - root.wanted(k)) / (1 - root.wanted(k + 1));
    }

    Repeater {
        model: root.rings
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * root.step
            x: -spread
            y: -spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: root.radius + spread
            color: "transparent"
            border.width: spread
            border.color: Qt.rgba(0, 0, 0, root.bandAlpha(index))
        }
    }
}
