pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The browse views' colour fade: a quick ease-out, for hover and press backgrounds.
ColorAnimation {
    duration: Theme.fast
    easing.type: Easing.Bezier
    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
}
