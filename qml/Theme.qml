pragma ComponentBehavior: Bound
pragma Singleton
import QtQuick

// The program's palette and shared metrics. Every view reads its colours, fade durations and
// common spacings from here; nothing writes to it except tests, which set `dark` directly.
// Colours are written #AARRGGBB where they carry alpha (QML's order).
QtObject {
    id: theme

    // The platform's colour scheme, read from the window colour of the system palette, which
    // follows the platform's light or dark setting at run time: 1 dark, 2 light (0 would be
    // "none reported", which the palette check never yields).
    readonly property SystemPalette systemPalette: SystemPalette {
        colorGroup: SystemPalette.Active
    }
    readonly property int colourScheme: systemPalette.window.hslLightness < 0.5 ? 1 : 2

    // True while the dark colours are in use. Writable so tests and previews can pin a scheme.
    property bool dark: colourScheme === 1

    // Colours (dark, light).
    readonly property color accent: dark ? "#38BDF8" : "#0673AD"
    readonly property color link: dark ? "#7DD3FC" : "#0369A1"
    readonly property color inkOnAccent: dark ? "#04212E" : "#FFFFFF"
    readonly property color accentWash: dark ? "#2638BDF8" : "#140284C7"
    readonly property color base: dark ? "#06080B" : "#DFE5EC"
    readonly property color surface: dark ? "#16202E" : "#EEF2F7"
    readonly property color canvas: dark ? "#0B0D10" : "#F4F6F8"
    readonly property color hoverFill: dark ? "#14FFFFFF" : "#E3E7ED"
    readonly property color line: dark ? "#2F3640" : "#CCD3DC"
    readonly property color inkMuted: dark ? "#9AA4B2" : "#5B6572"
    readonly property color inkFaint: dark ? "#828D9C" : "#6E7785"
    readonly property color glass: dark ? "#0AFFFFFF" : "#D9FFFFFF"
    readonly property color glassStrong: dark ? "#14FFFFFF" : "#EFFFFFFF"
    readonly property color wash: dark ? "#0DFFFFFF" : "#0A000000"
    readonly property color washStrong: dark ? "#17FFFFFF" : "#14000000"
    readonly property color field: dark ? "#1B1F26" : "#F1F4F7"
    readonly property color chip: dark ? "#33FFFFFF" : "#FFFFFF"
    readonly property color scrim: dark ? "#80000000" : "#4D1D2A3A"
    readonly property color accentWashSoft: dark ? "#1F38BDF8" : "#140284C7"
    readonly property color sunken: dark ? "#0E1116" : "#E8ECF1"
    readonly property color card: dark ? "#14171C" : "#FFFFFF"
    readonly property color ink: dark ? "#EEF1F5" : "#12161C"
    readonly property color lineStrong: dark ? "#2B313A" : "#D2D9E2"
    // The edge of a field whose text was refused and waits to be mended.
    readonly property color alert: dark ? "#F87171" : "#B91C1C"

    // Durations in milliseconds: button and knob transitions, overlay and picture fades, the
    // slow fades of the frame and the now-playing page.
    readonly property int fast: 120
    readonly property int medium: 220
    readonly property int slow: 600

    // Spacings, paddings and corner radii in logical pixels.
    readonly property real gap: 8
    readonly property real gapSmall: 4
    readonly property real inset: 12
    readonly property real insetLarge: 18
    readonly property real rowRadius: 8
    readonly property real modalRadius: 12
    // A card of the players popup: its rows and the room of its details line, filled or not.
    readonly property real playerCardHeight: 130

    // Text sizes in pixels that are not whole numbers (10.5 px, 11.5 px) cannot go through
    // font.pixelSize, which is an int; font.pointSize takes them, converted at the logical dpi
    // that Qt uses to turn points into pixels (that of the primary screen).
    readonly property real logicalDpi: Application.screens.length > 0
        ? Application.screens[0].logicalPixelDensity * 25.4 : 96
    function textPoints(pixels: real): real {
        return pixels * 72 / logicalDpi;
    }
    // The two small text sizes, as point sizes: 11.5 px (lines of cards, times, the toast) and
    // 10.5 px (labels, badges, the quality line).
    readonly property real smallPoints: textPoints(11.5)
    readonly property real tinyPoints: textPoints(10.5)
}
