pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

WidgetTestCase {
    id: testCase
    name: "Artwork"

    // A known colour behind the frame, so clipped corners can be told from the picture.
    Rectangle {
        id: stage
        x: 0
        y: 0
        width: 600
        height: 400
        color: "#00FF00"
    }

    Component {
        id: artworkComponent
        Artwork {
            x: 20
            y: 20
        }
    }

    function make(props) {
        const art = createTemporaryObject(artworkComponent, stage, props);
        verify(art);
        return art;
    }

    function test_placeholderSide_data() {
        return [
            { tag: "52 x 52", w: 52, h: 52, side: 21.84, at: 15.08 },
            { tag: "100 x 40", w: 100, h: 40, side: 16.8 },
            { tag: "116 x 60", w: 116, h: 60, side: 25.2 },
            { tag: "200 x 200 is capped", w: 200, h: 200, side: 64, at: 68 },
            { tag: "very large", w: 500, h: 360, side: 64 },
        ];
    }

    function test_placeholderSide(data) {
        const art = make({ width: data.w, height: data.h });
        const placeholder = findChild(art, "placeholder");
        fuzzyCompare(placeholder.width, data.side, 1e-6);
        fuzzyCompare(placeholder.height, data.side, 1e-6);
        fuzzyCompare(placeholder.x, (data.w - data.side) / 2, 1e-6);
        fuzzyCompare(placeholder.y, (data.h - data.side) / 2, 1e-6);
        if (data.at !== undefined)
            fuzzyCompare(placeholder.x, data.at, 1e-6);
        verify(placeholder.visible);
        compare(placeholder.source, Glyphs.music);
        compare(placeholder.tint, Theme.inkFaint);
        compare(art.color, Theme.sunken);
    }

    function test_roundedCover() {
        const red = TestSupport.writePicture("red-square.png", 64, 64, "#FF0000");
        const art = make({ width: 100, height: 100, radius: 30, source: red });
        verify(art.hasPicture);
        verify(!findChild(art, "placeholder").visible);
        tryCompare(findChild(art, "picture"), "opacity", 1);
        const image = grabImage(stage);
        // The corner lies outside the rounded outline: the stage shows through.
        compare(image.pixel(22, 22), Qt.rgba(0, 1, 0, 1));
        compare(image.pixel(70, 70), Qt.rgba(1, 0, 0, 1));
        compare(image.pixel(70, 21), Qt.rgba(1, 0, 0, 1));
    }

    function test_containShowsBackdrop() {
        const wide = TestSupport.writePicture("red-wide.png", 200, 100, "#FF0000");
        const art = make({ width: 100, height: 100, radius: 12, source: wide, cover: false, backdrop: "#0000FF" });
        tryCompare(findChild(art, "picture"), "opacity", 1);
        const image = grabImage(stage);
        // Bands of backdrop above and below a wide picture, the picture in the middle.
        compare(image.pixel(70, 30), Qt.rgba(0, 0, 1, 1));
        compare(image.pixel(70, 70), Qt.rgba(1, 0, 0, 1));
        compare(image.pixel(70, 110), Qt.rgba(0, 0, 1, 1));
        art.cover = true;
        waitForRendering(art);
        compare(grabImage(stage).pixel(70, 30), Qt.rgba(1, 0, 0, 1));
    }

    function test_fades() {
        const red = TestSupport.writePicture("red-a.png", 32, 32, "#FF0000");
        const other = TestSupport.writePicture("red-b.png", 48, 48, "#FF0000");
        const art = make({ width: 52, height: 52 });
        const picture = findChild(art, "picture");
        compare(picture.opacity, 0);
        art.source = red;
        verify(!findChild(art, "placeholder").visible);
        verify(picture.opacity < 1, "the picture fades in");
        tryCompare(picture, "opacity", 1);
        // A picture replacing a picture does not fade.
        art.source = other;
        compare(picture.opacity, 1);
        compare(art.implicitWidth, 48);
        // Going through no picture shows the placeholder at once.
        art.source = "";
        verify(findChild(art, "placeholder").visible);
        verify(!art.hasPicture);
        tryCompare(picture, "opacity", 0);
    }

    function test_providerPicture() {
        // Pictures from image providers load the same way (here the icon provider's).
        const art = make({ width: 52, height: 52, source: "image://icon/play?color=%23FF0000" });
        verify(art.hasPicture);
        compare(findChild(art, "picture").naturalSize, Qt.size(24, 24));
    }
}
