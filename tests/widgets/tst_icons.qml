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
            { tag: "unknown", kind: 57, name: "" },
        ];
    }

    function test_kinds(data) {
        compare(TestSupport.glyphNameForKind(data.kind), data.name);
        compare(Glyphs.forKind(data.kind), data.name === "" ? "" : "image://icon/" + data.name);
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
