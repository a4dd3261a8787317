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
        id: muteSpy
        signalName: "muteToggled"
    }

    function make(props) {
        const level = createTemporaryObject(levelComponent, testCase, props);
        verify(level);
        levelSpy.clear();
        muteSpy.clear();
        levelSpy.target = level;
        muteSpy.target = level;
        waitForRendering(level);
        return level;
    }

    function test_steps_data() {
        return [
            { tag: "quieter at 0", level: 0, button: "quieter", expected: 0 },
            { tag: "quieter at 1", level: 1, button: "quieter", expected: 0 },
            { tag: "quieter at 50", level: 50, button: "quieter", expected: 48 },
            { tag: "louder at 99", level: 99, button: "louder", expected: 100 },
            { tag: "louder at 100", level: 100, button: "louder", expected: 100 },
        ];
    }

    function test_steps(data) {
        let level = make({ level: data.level });
        mouseClick(findChild(level, data.button));
        compare(levelSpy.count, 1);
        compare(levelSpy.signalArguments[0][0], data.expected);
        // The widget never changes its own level.
        compare(level.level, data.level);
        // The accessible default action does the same.
        level = make({ level: data.level });
        verify(TestSupport.accessibleAction(findChild(level, data.button), "press"));
        compare(levelSpy.count, 1);
        compare(levelSpy.signalArguments[0][0], data.expected);
    }

    // Every click is a step, also before the player has reported the last one: the steps go on
    // from the level asked. What the player reports on the way keeps them; a level off that way
    // (set elsewhere), another player, or no report for a while make the shown level the ground.
    function test_quickSteps_data() {
        return [
            { tag: "five Louder clicks", level: 20, acts: ["louder", "louder", "louder", "louder", "louder"],
              asks: [22, 24, 26, 28, 30] },
            { tag: "a double click on Quieter", level: 20, acts: ["doubleQuieter"], asks: [18, 16] },
            { tag: "Louder near the top", level: 97, acts: ["louder", "louder", "louder"], asks: [99, 100, 100] },
            { tag: "Quieter near the bottom", level: 3, acts: ["quieter", "quieter", "quieter"], asks: [1, 0, 0] },
            { tag: "back and forth", level: 20, acts: ["louder", "louder", "quieter"], asks: [22, 24, 22] },
            { tag: "an earlier step reported on the way", level: 20,
              acts: ["louder", "louder", "report 22", "louder", "report 24", "louder"], asks: [22, 24, 26, 28] },
            { tag: "the last step reported", level: 20, acts: ["louder", "report 22", "louder"], asks: [22, 24] },
            { tag: "a level set elsewhere", level: 20, acts: ["louder", "louder", "report 50", "louder"],
              asks: [22, 24, 52] },
            { tag: "another player", level: 20, acts: ["louder", "owner", "louder"], asks: [22, 22] },
            { tag: "a player that keeps to its limit", level: 80, acts: ["louder", "unheard", "quieter"], asks: [82, 78] },
            { tag: "a drag, then Louder", level: 10, acts: ["drag", "louder"], asks: [38, 40] },
        ];
    }

    function test_quickSteps(data) {
        const level = make({ level: data.level, owner: "127.0.0.1:11000", askedHold: 150 });
        for (const act of data.acts) {
            if (act === "louder" || act === "quieter") {
                mouseClick(findChild(level, act));
            } else if (act === "doubleQuieter") {
                mouseDoubleClickSequence(findChild(level, "quieter"));
            } else if (act.startsWith("report ")) {
                level.level = Number(act.slice(7));
            } else if (act === "owner") {
                level.owner = "127.0.0.2:11000";
                level.level = 20;
            } else if (act === "unheard") {
                tryCompare(level, "asked", -1);
            } else if (act === "drag") {
                const bar = findChild(level, "bar");
                mousePress(bar, 10, 9);
                mouseMove(bar, bar.width * 0.375, 9, -1, Qt.LeftButton);
                mouseRelease(bar, bar.width * 0.375, 9);
            }
        }
        const asked = [];
        for (let i = 0; i < levelSpy.count; ++i)
            asked.push(levelSpy.signalArguments[i][0]);
        compare(asked, data.asks);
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
