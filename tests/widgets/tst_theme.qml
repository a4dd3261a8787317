pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

WidgetTestCase {
    id: testCase
    name: "Theme"

    function init() {
        Theme.dark = Qt.binding(() => Theme.colourScheme === 1);
        TestSupport.setPaletteWindow("#EFEFEF");
    }

    function test_followsPalette() {
        TestSupport.setPaletteWindow("#202020");
        tryCompare(Theme, "dark", true);
        compare(Theme.colourScheme, 1);
        compare(Theme.ink, "#eef1f5");
        TestSupport.setPaletteWindow("#F0F0F0");
        tryCompare(Theme, "dark", false);
        compare(Theme.colourScheme, 2);
        compare(Theme.ink, "#12161c");
    }

    function test_pairs_data() {
        return [
            { tag: "accent", role: "accent", dark: "#38bdf8", light: "#0673ad" },
            { tag: "on-accent", role: "inkOnAccent", dark: "#04212e", light: "#ffffff" },
            { tag: "card", role: "card", dark: "#14171c", light: "#ffffff" },
            { tag: "chip", role: "chip", dark: Qt.rgba(1, 1, 1, 0x33 / 255), light: "#ffffff" },
            { tag: "hover-fill", role: "hoverFill", dark: Qt.rgba(1, 1, 1, 0x14 / 255), light: "#e3e7ed" },
            { tag: "wash", role: "wash", dark: Qt.rgba(1, 1, 1, 0x0D / 255), light: Qt.rgba(0, 0, 0, 0x0A / 255) },
            { tag: "wash-strong", role: "washStrong", dark: Qt.rgba(1, 1, 1, 0x17 / 255), light: Qt.rgba(0, 0, 0, 0x14 / 255) },
            { tag: "accent-wash", role: "accentWash", dark: Qt.rgba(0x38 / 255, 0xBD / 255, 0xF8 / 255, 0x26 / 255), light: Qt.rgba(0x02 / 255, 0x84 / 255, 0xC7 / 255, 0x14 / 255) },
            { tag: "accent-wash-soft", role: "accentWashSoft", dark: Qt.rgba(0x38 / 255, 0xBD / 255, 0xF8 / 255, 0x1F / 255), light: Qt.rgba(0x02 / 255, 0x84 / 255, 0xC7 / 255, 0x14 / 255) },
            { tag: "scrim", role: "scrim", dark: Qt.rgba(0, 0, 0, 0x80 / 255), light: Qt.rgba(0x1D / 255, 0x2A / 255, 0x3A / 255, 0x4D / 255) },
            { tag: "glass-strong", role: "glassStrong", dark: Qt.rgba(1, 1, 1, 0x14 / 255), light: Qt.rgba(1, 1, 1, 0xEF / 255) },
            { tag: "line-strong", role: "lineStrong", dark: "#2b313a", light: "#d2d9e2" },
        ];
    }

    function test_pairs(data) {
        Theme.dark = true;
        verify(Qt.colorEqual(Theme[data.role], data.dark), data.role + " dark: " + Theme[data.role]);
        Theme.dark = false;
        verify(Qt.colorEqual(Theme[data.role], data.light), data.role + " light: " + Theme[data.role]);
    }

    function test_metricsDoNotFollowTheScheme() {
        for (const dark of [true, false]) {
            Theme.dark = dark;
            compare(Theme.fast, 120);
            compare(Theme.medium, 220);
            compare(Theme.slow, 600);
            compare(Theme.gap, 8);
            compare(Theme.gapSmall, 4);
            compare(Theme.inset, 12);
            compare(Theme.insetLarge, 18);
            compare(Theme.rowRadius, 8);
            compare(Theme.modalRadius, 12);
        }
    }
}
