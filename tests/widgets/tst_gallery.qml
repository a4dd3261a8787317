pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// Draws every widget in the dark and the light scheme and keeps the pictures in the build folder
// (gallery-dark.png, gallery-light.png) for looking at.
WidgetTestCase {
    id: testCase
    name: "Gallery"
    width: 900
    height: 760

    Component {
        id: galleryComponent
        Gallery {}
    }

    function test_grab_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_grab(data) {
        Theme.dark = data.dark;
        const gallery = createTemporaryObject(galleryComponent, testCase);
        verify(gallery);
        waitForRendering(gallery);
        wait(Theme.medium + 100);
        const image = grabImage(gallery);
        compare(image.width, 900);
        // The canvas colour of the scheme fills the corner.
        verify(Qt.colorEqual(image.pixel(2, 2), Theme.canvas));
        image.save(TestSupport.grabDir() + "/gallery-" + data.tag + ".png");
    }

    function test_windowIcon() {
        verify(TestSupport.saveWindowIcon(TestSupport.grabDir() + "/window-icon.png"));
    }
}
