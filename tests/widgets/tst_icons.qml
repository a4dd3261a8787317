pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

WidgetTestCase {
    id: testCase
    name: "Icons"

    Rectangle {
        id: stage
        width: 600
        height: 400
        color: "#FFFFFF"
    }

    Component {
        id: iconComponent
        Icon {}
    }

    function test_everyGlyphDraws() {
        const names = TestSupport.glyphNames();
        compare(names.length, 80);
        for (const name of names) {
            const key = name.replace(/-([a-z0-9])/g, (m, c) => c.toUpperCase());
            compare(Glyphs[key], "image://icon/" + name, name);
            const icon = createTemporaryObject(iconComponent, stage, { source: Glyphs[key], width: 24, height: 24 });
            const picture = findChild(icon, "picture");
            compare(picture.status, Image.Ready, name);
            compare(picture.implicitWidth, 24 * Screen.devicePixelRatio, name);
        }
    }

    function test_kinds_data() {
        return [
            { tag: "play", kind: 0, name: "play" },
            { tag: "bluetooth", kind: 1, name: "bluetooth" },
            { tag: "library-2", kind: 6, name: "library-2" },
            { tag: "speaker-2", kind: 23, name: "speaker-2" },
            { tag: "info", kind: 25, name: "info" },
            { tag: "refresh", kind: 56, name: "refresh" },
            { tag: "none", kind: 255, name: "" },
            { tag: "no drawing of its own: the fallback", kind: 57, name: "play" },
            { tag: "the last code before none", kind: 254, name: "play" },
        ];
    }

    function test_kinds(data) {
        compare(TestSupport.glyphNameForKind(data.kind), data.name);
        compare(Glyphs.forKind(data.kind), data.name === "" ? "" : "image://icon/" + data.name);
    }

    function test_provider_data() {
        return [
            { tag: "colour", id: "play?color=%23FF0000", w: 32, h: 32, size: Qt.size(32, 32), colour: Qt.rgba(1, 0, 0, 1) },
            { tag: "colour with alpha", id: "play?color=%2380FF0000", w: 16, h: 16, size: Qt.size(16, 16), colour: Qt.rgba(1, 0, 0, 128 / 255) },
            { tag: "no colour is black", id: "play", w: 24, h: 24, size: Qt.size(24, 24), colour: Qt.rgba(0, 0, 0, 1) },
            { tag: "a bad colour is black", id: "play?color=nonsense", w: 24, h: 24, size: Qt.size(24, 24), colour: Qt.rgba(0, 0, 0, 1) },
            { tag: "no size asked", id: "plus?color=%230000FF", w: -1, h: -1, size: Qt.size(24, 24), colour: Qt.rgba(0, 0, 1, 1) },
            { tag: "width only", id: "plus", w: 40, h: 0, size: Qt.size(40, 40), colour: Qt.rgba(0, 0, 0, 1) },
            { tag: "runaway size is capped", id: "plus", w: 50000, h: 50000, size: Qt.size(1024, 1024), colour: Qt.rgba(0, 0, 0, 1) },
            { tag: "unknown name", id: "no-such-icon?color=%23FF0000", w: 24, h: 24, size: null },
            { tag: "path tricks", id: "../AppWindow.qml", w: 24, h: 24, size: null },
        ];
    }

    function test_provider(data) {
        const got = TestSupport.requestIcon(data.id, data.w, data.h);
        if (data.size === null) {
            verify(got.null);
            return;
        }
        verify(!got.null);
        compare(Qt.size(got.width, got.height), data.size);
        compare(got.reported, data.size);
        verify(Qt.colorEqual(got.colour, data.colour) || Math.abs(got.colour.a - data.colour.a) < 0.02
               && Math.abs(got.colour.r - data.colour.r) < 0.02 && Math.abs(got.colour.b - data.colour.b) < 0.02,
               "tint " + got.colour);
    }

    function test_tint() {
        const icon = createTemporaryObject(iconComponent, stage, { source: Glyphs.minus, width: 24, height: 24, tint: "#FF0000" });
        waitForRendering(icon);
        let image = grabImage(icon);
        // The minus stroke crosses the middle row; the corners stay clear.
        compare(image.pixel(12, 12), Qt.rgba(1, 0, 0, 1));
        compare(image.pixel(1, 1), Qt.rgba(1, 1, 1, 1));
        icon.tint = "#0000FF";
        waitForRendering(icon);
        image = grabImage(icon);
        compare(image.pixel(12, 12), Qt.rgba(0, 0, 1, 1));
        // A translucent tint draws the icon translucent over the white stage.
        icon.tint = Qt.rgba(0, 0, 0, 0.5);
        waitForRendering(icon);
        image = grabImage(icon);
        const c = image.pixel(12, 12);
        verify(c.r > 0.4 && c.r < 0.6, "half-transparent black over white: " + c);
    }

    function test_defaultsAndEmpty() {
        const icon = createTemporaryObject(iconComponent, stage);
        compare(icon.width, 18);
        compare(icon.height, 18);
        compare(icon.tint, Theme.ink);
        compare(findChild(icon, "picture").source, "");
        // A non-square box draws a square pictogram, not stretched.
        icon.source = Glyphs.plus;
        icon.width = 18;
        icon.height = 12;
        compare(findChild(icon, "picture").paintedWidth, 12);
    }
}
