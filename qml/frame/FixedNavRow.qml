pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// One of the navigation column's three fixed rows (My Stations, Settings, Help): a navigation
// row whose entry never changes. It always shows its pictogram, is never a heading and is never
// marked current, also while the page it opens is shown; its user gives `title` and `icon`.
NavRow {
    extra: ""
    heading: false
    hasIcon: true
    current: false
}
