pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

WidgetTestCase {
    id: testCase
    name: "Level"

    Component {
        id: levelComponent
        Level {
            x: 20
            y: 20
            width: 242
            height: 26
        }
    }

    SignalSpy {
        id: levelSpy
        signalName: "setLevel"
    }
    SignalSpy {
        id: stepSpy
        signalName: "stepLevel"
    }
    SignalSpy {
        id: muteSpy
        signalName: "muteToggled"
    }

    function make(props) {
        const level = createTemporaryObject(levelComponent, testCase, props);
        verify(level);
        levelSpy.clear();
        stepSpy.clear();
        muteSpy.clear();
        levelSpy.target = level;
        stepSpy.target = level;
        muteSpy.target = level;
        waitForRendering(level);
        return level;
    }

    function steps() {
        const asked = [];
        for (let i = 0; i < stepSpy.count; ++i)
            asked.push(stepSpy.signalArguments[i][0]);
        return asked;
    }

    // Quieter and Louder each report one step of 2, by a click or the accessible press; the
    // widget never changes its own level (the program shows the level asked).
    function test_steps_data() {
        return [
            { tag: "quieter", level: 50, button: "quieter", expected: -2 },
            { tag: "louder", level: 50, button: "louder", expected: 2 },
            { tag: "quieter at 0", level: 0, button: "quieter", expected: -2 },
            { tag: "louder at 100", level: 100, button: "louder", expected: 2 },
        ];
    }

    function test_steps(data) {
        let level = make({ level: data.level });
        mouseClick(findChild(level, data.button));
        compare(steps(), [data.expected]);
        compare(levelSpy.count, 0);
        compare(level.level, data.level);
        level = make({ level: data.level });
        verify(TestSupport.accessibleAction(findChild(level, data.button), "press"));
        compare(steps(), [data.expected]);
    }

    // Every click is a step of its own, however quickly it follows the last, the second click of
    // a double click too; the level given in the meantime changes nothing of that.
    function test_quickSteps_data() {
        return [
            { tag: "five Louder clicks", acts: ["louder", "louder", "louder", "louder", "louder"],
              asks: [2, 2, 2, 2, 2] },
            { tag: "a double click on Quieter", acts: ["doubleQuieter"], asks: [-2, -2] },
            { tag: "back and forth", acts: ["louder", "louder", "quieter"], asks: [2, 2, -2] },
            { tag: "a level shown on the way", acts: ["louder", "shown 22", "louder", "shown 60", "louder"],
              asks: [2, 2, 2] },
        ];
    }

    function test_quickSteps(data) {
        const level = make({ level: 20 });
        for (const act of data.acts) {
            if (act === "louder" || act === "quieter")
                mouseClick(findChild(level, act));
            else if (act === "doubleQuieter")
                mouseDoubleClickSequence(findChild(level, "quieter"));
            else if (act.startsWith("shown "))
                level.level = Number(act.slice(6));
        }
        compare(steps(), data.asks);
        compare(findChild(level, "reading").text, String(level.level));
    }

    function test_reading_data() {
        return [
            { tag: "level", muted: false, text: "42" },
            { tag: "muted", muted: true, text: "—" },
        ];
    }

    function test_reading(data) {
        const level = make({ level: 42, muted: data.muted });
        const reading = findChild(level, "reading");
        compare(reading.text, data.text);
        compare(reading.color, data.muted ? Theme.inkFaint : Theme.inkMuted);
        compare(TestSupport.accessible(reading).name, data.text);
        compare(findChild(level, "mute").label, data.muted ? "Unmute" : "Mute");
    }

    function test_mutedBlocksSteps() {
        const level = make({ level: 42, muted: true });
        const quieter = findChild(level, "quieter");
        const louder = findChild(level, "louder");
        const bar = findChild(level, "bar");
        verify(!level.adjustable);
        verify(!bar.enabled);
        compare(findChild(bar, "fill").color, Theme.inkFaint);
        mouseClick(quieter);
        mouseClick(louder);
        TestSupport.accessibleAction(quieter, "press");
        TestSupport.accessibleAction(findChild(bar, "access"), "increase");
        mousePress(bar, 20, 9);
        mouseMove(bar, 80, 9, -1, Qt.LeftButton);
        mouseRelease(bar, 80, 9);
        compare(levelSpy.count, 0);
        compare(stepSpy.count, 0);
        // Heard as not enabled: the two steps and the bar; the mute button stays usable.
        compare(TestSupport.accessible(quieter).enabled, false);
        compare(TestSupport.accessible(louder).enabled, false);
        compare(TestSupport.accessible(findChild(bar, "access")).enabled, false);
        compare(TestSupport.accessible(findChild(level, "mute")).enabled, true);
        tryCompare(quieter, "opacity", 0.35);
        tryCompare(louder, "opacity", 0.35);
        compare(findChild(level, "mute").opacity, 1);
        mouseClick(findChild(level, "mute"));
        compare(muteSpy.count, 1);
    }

    function test_disabled() {
        const level = make({ level: 42, enabled: false });
        mouseClick(findChild(level, "mute"));
        mouseClick(findChild(level, "louder"));
        TestSupport.accessibleAction(findChild(level, "mute"), "press");
        compare(muteSpy.count, 0);
        compare(levelSpy.count, 0);
        compare(stepSpy.count, 0);
        // A control that is off as a whole is heard as not enabled in every part.
        for (const name of ["mute", "quieter", "louder", "access"])
            compare(TestSupport.accessible(findChild(level, name)).enabled, false, name);
        level.enabled = true;
        compare(TestSupport.accessible(findChild(level, "access")).enabled, true);
        tryCompare(findChild(level, "mute"), "opacity", 0.35);
        compare(findChild(level, "reading").text, "42");
    }

    function test_bar() {
        const level = make({ level: 10 });
        const bar = findChild(level, "bar");
        // A plain click on the volume bar changes nothing.
        mouseClick(bar, bar.width / 2, 9);
        compare(levelSpy.count, 0);
        // A drag reports the release point as a whole volume: 37.5 % gives 38.
        mousePress(bar, 10, 9);
        mouseMove(bar, bar.width * 0.375, 9, -1, Qt.LeftButton);
        mouseRelease(bar, bar.width * 0.375, 9);
        compare(levelSpy.count, 1);
        compare(levelSpy.signalArguments[0][0], 38);
        // The bar shows the level picked until the level given answers it, not the old one.
        const fill = findChild(bar, "fill");
        fuzzyCompare(fill.width, bar.width * 0.375, 1);
        level.level = 38;
        fuzzyCompare(fill.width, bar.width * 0.38, 1);
        level.level = 10;
        fuzzyCompare(fill.width, bar.width * 0.1, 1);
        // Accessible steps move by 5.
        const access = findChild(bar, "access");
        compare(TestSupport.accessible(access).name, "Volume");
        compare(TestSupport.accessible(access).value, 10);
        verify(TestSupport.accessibleAction(access, "increase"));
        compare(levelSpy.signalArguments[1][0], 15);
        verify(TestSupport.accessibleAction(access, "decrease"));
        compare(levelSpy.signalArguments[2][0], 5);
    }

    function test_layout() {
        const level = make({ level: 10 });
        const bar = findChild(level, "bar");
        // The width less the fixed cells (26 + 22 + 22) and three 4 px gaps.
        compare(bar.width, 242 - 70 - 12);
        compare(findChild(level, "quieter").x, 0);
        compare(findChild(level, "mute").y, 0);
        const pill = findChild(level, "pill");
        compare(pill.x, (bar.width - 32) / 2);
    }
}
