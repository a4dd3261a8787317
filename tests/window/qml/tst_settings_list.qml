import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The settings list against the real window: what each row kind shows, how every press, toggle,
// slide, choice and text reaches the window's callbacks with the row's own number, the focus and
// typing rules of the text fields, and that the controls keep the user's value until their rows
// are built anew.
WindowTestCase {
    id: test
    name: "SettingsList"
    when: windowShown

    property var win: null
    // Where the keyboard was when each callback arrived, in arrival order.
    property var focusAtCall: []

    Component {
        id: windowComponent
        AppWindow {}
    }

    SignalSpy {
        id: frames
        target: test.win
        signalName: "frameSwapped"
    }

    Connections {
        target: Recorder
        function onCallsChanged() {
            if (test.win && Recorder.calls.length > test.focusAtCall.length)
                test.focusAtCall.push(test.win.activeFocusItem);
        }
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function initTestCase() {
        win = windowComponent.createObject(null, { toastInterval: 60000, width: 1440, height: 860 });
        win.requestActivate();
        tryVerify(() => win.active, 5000);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        Recorder.setPlayers(1, true, false);
        App.settingsOpen = true;
        tryVerify(() => list() !== null);
        win.refocusMainScope();
        focusAtCall = [];
    }

    function cleanup() {
        App.settingsOpen = false;
        tryVerify(() => list() === null);
        compare(Recorder.takeWarnings(), []);
    }

    function calls() {
        return frameCalls().map(c => c.name + "(" + c.arguments.join(",") + ")");
    }

    function list() {
        return item("SettingsListTree");
    }

    // The row view showing model row `index`, or null while none does.
    function rowAt(index) {
        const view = list();
        if (!view)
            return null;
        const children = view.contentItem.children;
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "SettingRow" && children[i].index === index)
                return children[i];
        }
        return null;
    }

    function part(row, name) {
        return findChild(row, name);
    }

    // A page whose third row (model index 2) is `target`, numbered 9003, behind a heading and an
    // information line.
    function pageWith(target) {
        const row = Object.assign({ rowId: 9003, kind: "none", label: "Target" }, target);
        return [
            { rowId: 1, kind: "none", label: "Audio", heading: true },
            { rowId: 2, kind: "none", label: "Model", detail: "NODE 2i" },
            row,
        ];
    }

    function show(target) {
        Recorder.fill("settingRows", pageWith(target));
        tryVerify(() => rowAt(2) !== null);
        Recorder.clearCalls();
        focusAtCall = [];
        return rowAt(2);
    }

    // ---- Forwarding ----

    function test_pressesForward_data() {
        return [
            { tag: "switch", row: { kind: "boolean" }, on: "switch", expect: ["toggleSetting(9003)"] },
            { tag: "switch of a pressable row", row: { kind: "boolean", pressable: true }, on: "switch",
              expect: ["toggleSetting(9003)"] },
            { tag: "beside the switch of a pressable row", row: { kind: "boolean", pressable: true },
              on: "caption", expect: ["pressSetting(9003)"] },
            { tag: "beside the switch", row: { kind: "boolean" }, on: "caption", expect: [] },
            { tag: "link row", row: { kind: "link" }, on: "caption", expect: ["pressSetting(9003)"] },
            { tag: "link icon", row: { kind: "link" }, on: "linkIcon", expect: ["pressSetting(9003)"] },
            { tag: "cycle row", row: { kind: "cycle", valueText: "Auto" }, on: "statePill",
              expect: ["pressSetting(9003)"] },
            { tag: "button", row: { kind: "button", valueText: "Apply" }, on: "button", expect: ["pressSetting(9003)"] },
            { tag: "beside the button", row: { kind: "button", valueText: "Apply" }, on: "caption",
              expect: ["pressSetting(9003)"] },
            { tag: "button row without a caption", row: { kind: "button" }, on: "caption",
              expect: ["pressSetting(9003)"] },
            { tag: "pressable row of no kind", row: { kind: "none", pressable: true }, on: "caption",
              expect: ["pressSetting(9003)"] },
            { tag: "negative number passed as it is", row: { kind: "link", rowId: -4 }, on: "caption",
              expect: ["pressSetting(-4)"] },
            { tag: "information row", row: { kind: "none" }, on: "caption", expect: [] },
            { tag: "unknown kind", row: { kind: "switch" }, on: "caption", expect: [] },
            { tag: "heading", row: { kind: "link", heading: true }, on: "heading", expect: [] },
            { tag: "disabled switch", row: { kind: "boolean", enabled: false }, on: "switch", expect: [] },
            { tag: "disabled pressable row", row: { kind: "boolean", pressable: true, enabled: false }, on: "caption",
              expect: [] },
            { tag: "disabled link row", row: { kind: "link", enabled: false }, on: "caption", expect: [] },
            { tag: "disabled button", row: { kind: "button", valueText: "Apply", enabled: false }, on: "button",
              expect: [] },
        ];
    }

    function test_pressesForward(data) {
        const row = show(data.row);
        const target = part(row, data.on);
        verify(target, data.on + " is shown");
        mouseClick(target);
        compare(calls(), data.expect);
    }

    function test_keysAndAccessibleActionsForward_data() {
        return [
            { tag: "button, Space", row: { kind: "button", valueText: "Apply" }, key: Qt.Key_Space,
              expect: ["pressSetting(9003)"] },
            { tag: "button, Return", row: { kind: "button", valueText: "Apply" }, key: Qt.Key_Return,
              expect: ["pressSetting(9003)"] },
            { tag: "button, accessible press", row: { kind: "button", valueText: "Apply" }, press: "button",
              expect: ["pressSetting(9003)"] },
            { tag: "disabled button, accessible press", row: { kind: "button", valueText: "Apply", enabled: false },
              press: "button", expect: [] },
            { tag: "link row, accessible press", row: { kind: "link" }, press: "row", expect: ["pressSetting(9003)"] },
            { tag: "pressable row, accessible press", row: { kind: "boolean", pressable: true }, press: "row",
              expect: ["pressSetting(9003)"] },
            { tag: "plain switch row, accessible press", row: { kind: "boolean" }, press: "row", expect: [] },
            { tag: "disabled link row, accessible press", row: { kind: "link", enabled: false }, press: "row",
              expect: [] },
            { tag: "heading, accessible press", row: { kind: "link", heading: true }, press: "row", expect: [] },
            { tag: "switch, Space", row: { kind: "boolean" }, focus: "switch", key: Qt.Key_Space,
              expect: ["toggleSetting(9003)"] },
        ];
    }

    function test_keysAndAccessibleActionsForward(data) {
        const row = show(data.row);
        if (data.press) {
            verify(Recorder.accessiblePress(data.press === "row" ? row : part(row, data.press)));
        } else {
            const target = part(row, data.focus || "button");
            if (data.focus)
                target.forceActiveFocus(Qt.TabFocusReason);
            else
                target.takeFocus();
            keyClick(data.key);
        }
        compare(calls(), data.expect);
    }

    function test_twoQuickTogglesSendTwice() {
        const row = show({ kind: "boolean" });
        mouseClick(part(row, "switch"));
        mouseClick(part(row, "switch"));
        compare(calls(), ["toggleSetting(9003)", "toggleSetting(9003)"]);
    }

    function test_sliderReportsOnceAtRelease() {
        const row = show({ kind: "range", minimum: 0, maximum: 100, step: 1, value: 10, valueText: "10", note: " %" });
        const slider = part(part(row, "slider"), "control");
        const y = slider.height / 2;
        mousePress(slider, 4, y);
        for (let x = 10; x <= slider.width; x += 10)
            mouseMove(slider, x, y);
        compare(calls(), [], "nothing while the slider is held");
        compare(part(row, "valueText").text, "100%", "the reading follows the slider while it is dragged");
        mouseRelease(slider, slider.width, y);
        compare(frameCalls().length, 1);
        compare(frameCalls()[0].name, "slideSetting");
        compare(frameCalls()[0].arguments, [9003, 100]);
    }

    function test_sliderKeysReportAtKeyRelease() {
        const row = show({ kind: "range", minimum: 0, maximum: 10, step: 2, value: 4, valueText: "4" });
        const slider = part(part(row, "slider"), "control");
        slider.forceActiveFocus(Qt.TabFocusReason);
        keyPress(Qt.Key_Right);
        compare(calls(), []);
        keyRelease(Qt.Key_Right);
        compare(calls(), ["slideSetting(9003,6)"]);
    }

    function test_disabledSliderReportsNothing() {
        const row = show({ kind: "range", minimum: 0, maximum: 100, value: 10, enabled: false });
        const slider = part(part(row, "slider"), "control");
        verify(!slider.enabled);
        mousePress(slider, 4, slider.height / 2);
        mouseMove(slider, slider.width / 2, slider.height / 2);
        mouseRelease(slider, slider.width / 2, slider.height / 2);
        compare(calls(), []);
        compare(slider.value, 10);
    }

    function test_sliderStep_data() {
        return [
            { tag: "a step", step: 5, expect: 5 },
            { tag: "a fraction", step: 0.5, expect: 0.5 },
            { tag: "zero", step: 0, expect: 1 },
            { tag: "negative", step: -2, expect: 1 },
            { tag: "not a number", step: NaN, expect: 1 },
        ];
    }

    function test_sliderStep(data) {
        const row = show({ kind: "range", minimum: 0, maximum: 100, step: data.step });
        compare(part(part(row, "slider"), "control").stepSize, data.expect);
    }

    function test_comboSendsEveryChoice() {
        const row = show({ kind: "list", options: ["Off", "Low", "High"], chosen: 1 });
        const combo = part(row, "choice");
        compare(combo.currentText, "Low");
        combo.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Down);
        compare(calls(), ["chooseSettingOption(9003,2)"]);
        // The popup, confirming the entry that is current: sent all the same.
        keyClick(Qt.Key_Space);
        tryVerify(() => combo.popup.opened);
        keyClick(Qt.Key_Return);
        tryVerify(() => !combo.popup.visible);
        compare(calls(), ["chooseSettingOption(9003,2)", "chooseSettingOption(9003,2)"]);
        Recorder.clearCalls();
        mouseWheel(combo, combo.width / 2, combo.height / 2, 0, 120);
        compare(calls(), ["chooseSettingOption(9003,1)"], "the wheel chooses too");
    }

    function test_disabledComboSendsNothing() {
        const row = show({ kind: "list", options: ["Off", "Low"], chosen: 0, enabled: false });
        const combo = part(row, "choice");
        verify(!combo.enabled);
        mouseClick(combo);
        mouseWheel(combo, combo.width / 2, combo.height / 2, 0, -120);
        keyClick(Qt.Key_Down);
        compare(calls(), []);
        verify(!combo.popup.visible);
        compare(combo.currentIndex, 0);
    }

    function test_comboWithoutChoice() {
        const row = show({ kind: "list", options: ["Off", "Low"], chosen: -1 });
        compare(part(row, "choice").currentText, "");
        const empty = show({ kind: "list", options: [], chosen: -1 });
        compare(part(empty, "choice").count, 0);
    }

    // ---- Text fields ----

    function test_typingReports_data() {
        const edits = ["editSettingText(9003,a)", "editSettingText(9003,ab)", "editSettingText(9003,abc)",
                       "enterSettingText(9003,abc)"];
        const entries = ["enterSettingText(9003,a)", "enterSettingText(9003,ab)", "enterSettingText(9003,abc)",
                         "enterSettingText(9003,abc)"];
        return [
            { tag: "text", row: { kind: "text" }, field: "field", expect: edits },
            { tag: "text, entered as typed", row: { kind: "text", enterApplies: true }, field: "field", expect: entries },
            { tag: "password", row: { kind: "password" }, field: "password", expect: entries },
            { tag: "password, entered as typed", row: { kind: "password", enterApplies: true }, field: "password",
              expect: entries },
        ];
    }

    function test_typingReports(data) {
        const row = show(data.row);
        const field = part(row, data.field);
        verify(!App.settingsTyping);
        mouseClick(field);
        verify(field.activeFocus);
        verify(App.settingsTyping, "taking the keyboard marks typing before any key");
        for (const key of [Qt.Key_A, Qt.Key_B, Qt.Key_C])
            keyClick(key);
        keyClick(Qt.Key_Return);
        compare(calls(), data.expect);
        compare(field.echoMode, data.field === "password" ? TextInput.Password : TextInput.Normal);
    }

    function test_escapeHandsTheKeyboardBackFirst_data() {
        return [
            { tag: "text", kind: "text", field: "field" },
            { tag: "password", kind: "password", field: "password" },
        ];
    }

    function test_escapeHandsTheKeyboardBackFirst(data) {
        const row = show({ kind: data.kind, valueText: "home" });
        const field = part(row, data.field);
        mouseClick(field);
        keyClick(Qt.Key_X);
        Recorder.clearCalls();
        focusAtCall = [];
        keyClick(Qt.Key_Escape);
        compare(calls(), ["cancelRowEdit(9003)"]);
        compare(focusAtCall[0], item("keys"), "the window's key scope had the keyboard when the cancel arrived");
        verify(!field.activeFocus);
        compare(field.text, "home", "the field shows the published text again");
        verify(App.settingsTyping, "leaving the field does not clear the mark");
    }

    function test_focusedFieldKeepsWhatIsTyped() {
        const rows = pageWith({ kind: "text", valueText: "Den" });
        const row = show({ kind: "text", valueText: "Den" });
        const field = part(row, "field");
        compare(field.text, "Den");
        mouseClick(field);
        field.selectAll();
        keyClick(Qt.Key_K);
        keyClick(Qt.Key_I);
        rows[2].valueText = "Kitchen";
        rows[1].label = "Model name";
        Recorder.fill("settingRows", rows);
        compare(rowAt(2), row, "rewritten in place");
        compare(part(rowAt(1), "caption").text, "Model name");
        compare(field.text, "ki", "the text being typed stays");
        // Leaving the field enters what was typed, which stays until a publication answers it.
        Recorder.clearCalls();
        win.refocusMainScope();
        compare(calls(), ["enterSettingText(9003,ki)"]);
        compare(field.text, "ki");
        rows[2].valueText = "Hall";
        Recorder.fill("settingRows", rows);
        compare(field.text, "Hall", "a field without the keyboard follows its row");
    }

    // A setting's text goes to the player once, when the user is done with it; each keystroke only
    // tells the program what is typed so far.
    function test_textIsEnteredWhenTheUserIsDone_data() {
        const edits = ["editSettingText(9003,Study )", "editSettingText(9003,Study D)",
                       "editSettingText(9003,Study De)", "editSettingText(9003,Study Den)"];
        return [
            { tag: "Return", keys: " Den", finish: "return", expect: edits.concat(["enterSettingText(9003,Study Den)"]),
              shows: "Study Den" },
            { tag: "Return, then leaving", keys: " Den", finish: "return,leave",
              expect: edits.concat(["enterSettingText(9003,Study Den)"]), shows: "Study Den" },
            { tag: "leaving the field", keys: " Den", finish: "leave",
              expect: edits.concat(["enterSettingText(9003,Study Den)"]), shows: "Study Den" },
            { tag: "Escape", keys: " Den", finish: "escape", expect: edits.concat(["cancelRowEdit(9003)"]),
              shows: "Study" },
            { tag: "leaving without a change", keys: "", finish: "leave", expect: [], shows: "Study" },
            { tag: "all erased", keys: "", erase: true, finish: "return",
              expect: ["editSettingText(9003,)", "enterSettingText(9003,)"], shows: "" },
        ];
    }

    function test_textIsEnteredWhenTheUserIsDone(data) {
        const row = show({ kind: "text", valueText: "Study" });
        const field = part(row, "field");
        mouseClick(field);
        keyClick(Qt.Key_End);
        if (data.erase) {
            keyClick(Qt.Key_A, Qt.ControlModifier);
            keyClick(Qt.Key_Backspace);
        }
        for (const letter of data.keys)
            keyClick(letter);
        for (const step of data.finish.split(",")) {
            if (step === "return")
                keyClick(Qt.Key_Return);
            else if (step === "escape")
                keyClick(Qt.Key_Escape);
            else
                win.refocusMainScope();
        }
        compare(calls(), data.expect);
        compare(field.text, data.shows);
        verify(!field.activeFocus || data.finish === "return");
    }

    // A player form's field hands every change over and shows it until the form is sent, also
    // after it lets the keyboard go.
    function test_formFieldKeepsWhatIsTyped() {
        const row = show({ kind: "text", valueText: "", enterApplies: true });
        const field = part(row, "field");
        mouseClick(field);
        for (const key of [Qt.Key_1, Qt.Key_0])
            keyClick(key);
        win.refocusMainScope();
        compare(calls(), ["enterSettingText(9003,1)", "enterSettingText(9003,10)"]);
        compare(field.text, "10", "the typed address stays in the field");
    }

    // A page with a field holding the keyboard costs the window no frame while nothing changes.
    function test_focusedFieldDrawsNothingAtRest() {
        const row = show({ kind: "text", valueText: "Den" });
        const field = part(row, "field");
        mouseClick(field);
        verify(field.activeFocus);
        verify(findChild(field, "caret").visible);
        wait(400); // the fades of the click are over
        frames.clear();
        wait(1300);
        compare(frames.count, 0, "frames while nothing changed");
        keyClick(Qt.Key_A);
        tryVerify(() => frames.count > 0, 1000, "a typed letter is drawn");
    }

    function test_disabledFieldTakesNoInput() {
        const row = show({ kind: "text", valueText: "fixed", enabled: false });
        const field = part(row, "field");
        verify(!field.enabled);
        mouseClick(field);
        keyClick(Qt.Key_A);
        compare(field.text, "fixed");
        compare(calls(), []);
        verify(!App.settingsTyping);
    }

    // ---- The user's value stays until the rows are built anew ----

    function test_toggleStaysUntilTheRowsAreReplaced() {
        const rows = pageWith({ kind: "boolean", on: false });
        const row = show({ kind: "boolean", on: false });
        const toggle = part(row, "switch");
        mouseClick(toggle);
        compare(calls(), ["toggleSetting(9003)"]);
        verify(toggle.checked, "the switch shows the flip at once");
        // The page comes back unchanged in place (another row's label): the flip stays.
        rows[1].label = "Model name";
        Recorder.fill("settingRows", rows);
        compare(rowAt(2), row);
        verify(toggle.checked, "a page rewritten in place keeps the user's position");
        // The player's answer comes as new rows: the switch shows what the player holds.
        Recorder.fill("settingRows", []);
        Recorder.fill("settingRows", rows);
        tryVerify(() => rowAt(2) !== null);
        verify(!part(rowAt(2), "switch").checked, "new rows show the published state");
    }

    // The program's answer to an edit changes the rows in place: the row keeps its view, and each
    // control shows the row's value again, a refused change (the same value) included.
    function test_anAnswerShowsThePublishedValueInTheSameRow_data() {
        return [
            { tag: "refused flip", row: { kind: "boolean", on: false }, answer: { on: false },
              act: row => mouseClick(part(row, "switch")), shown: row => part(row, "switch").checked, expect: false },
            { tag: "taken flip", row: { kind: "boolean", on: false }, answer: { on: true },
              act: row => mouseClick(part(row, "switch")), shown: row => part(row, "switch").checked, expect: true },
            { tag: "refused choice", row: { kind: "list", options: ["Off", "Low", "High"], chosen: 0 },
              answer: { chosen: 0 },
              act: row => { part(row, "choice").forceActiveFocus(Qt.TabFocusReason); keyClick(Qt.Key_Down); },
              shown: row => part(row, "choice").currentIndex, expect: 0 },
            { tag: "refused slide", row: { kind: "range", minimum: 0, maximum: 100, step: 1, value: 30 },
              answer: { value: 30 },
              act: row => {
                  const slider = part(part(row, "slider"), "control");
                  mousePress(slider, slider.width / 2, slider.height / 2);
                  mouseMove(slider, slider.width - 2, slider.height / 2);
                  mouseRelease(slider, slider.width - 2, slider.height / 2);
              },
              shown: row => part(part(row, "slider"), "control").value, expect: 30 },
            { tag: "refused span", row: { kind: "dual-range", minimum: 0, maximum: 100, step: 10, value: 20,
                                          upperValue: 80 },
              answer: { value: 20, upperValue: 80 },
              act: row => {
                  const slider = part(part(row, "rangeSlider"), "control");
                  slider.second.value = 50;
              },
              shown: row => part(part(row, "rangeSlider"), "control").second.value, expect: 80 },
        ];
    }

    function test_anAnswerShowsThePublishedValueInTheSameRow(data) {
        const row = show(data.row);
        data.act(row);
        if (data.tag !== "taken flip")
            verify(data.shown(row) !== data.expect, "the user's value shows until the answer");
        Recorder.answerSettings(pageWith(Object.assign({}, data.row, data.answer)));
        compare(rowAt(2), row, "the row keeps its view");
        compare(data.shown(row), data.expect);
    }

    function test_aSwitchFollowsItsRowAfterAnAnswer() {
        const row = show({ kind: "boolean", on: false });
        const toggle = part(row, "switch");
        mouseClick(toggle);
        Recorder.answerSettings(pageWith({ kind: "boolean", on: false }));
        verify(!toggle.checked);
        // Turned on elsewhere, then read again: the same switch shows it.
        Recorder.fill("settingRows", pageWith({ kind: "boolean", on: true }));
        compare(rowAt(2), row);
        verify(toggle.checked);
    }

    function test_anAnswerLeavesTheFieldTheUserIsIn() {
        const row = show({ kind: "text", valueText: "Kitchen" });
        const field = part(row, "field");
        mouseClick(field);
        keyClick(Qt.Key_End);
        keyClick(Qt.Key_S);
        Recorder.answerSettings(pageWith({ kind: "text", valueText: "Kitchen" }));
        compare(rowAt(2), row);
        compare(field.text, "Kitchens", "what the user is typing stays");
        verify(field.activeFocus);
    }

    function test_slideStaysWhereTheUserLeftIt() {
        const row = show({ kind: "range", minimum: 0, maximum: 100, step: 1, value: 30, valueText: "30", note: "s" });
        const slider = part(part(row, "slider"), "control");
        compare(part(row, "valueText").text, "30 s", "a unit follows its number after a space");
        mousePress(slider, slider.width / 2, slider.height / 2);
        mouseMove(slider, slider.width - 2, slider.height / 2);
        mouseRelease(slider, slider.width - 2, slider.height / 2);
        compare(frameCalls().length, 1);
        const sent = frameCalls()[0].arguments[1];
        verify(sent > 90, "sent " + sent);
        compare(slider.value, sent, "the slider stays where it was let go");
        compare(part(row, "valueText").text, sent + " s");
    }

    function test_twoQuickStepsDownChooseTheNextTwo() {
        const row = show({ kind: "list", options: ["Off", "Low", "High"], chosen: 0 });
        const combo = part(row, "choice");
        combo.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Down);
        keyClick(Qt.Key_Down);
        compare(calls(), ["chooseSettingOption(9003,1)", "chooseSettingOption(9003,2)"]);
        compare(combo.currentText, "High");
    }

    function test_newRowsShowNewValues() {
        const row = show({ kind: "boolean", on: false });
        mouseClick(part(row, "switch"));
        Recorder.fill("settingRows", []);
        Recorder.fill("settingRows", pageWith({ kind: "boolean", on: true }));
        tryVerify(() => rowAt(2) !== null);
        verify(part(rowAt(2), "switch").checked);
    }

    function test_rangeSliderSendsBothEndsAtRelease() {
        const row = show({ kind: "dual-range", minimum: 0, maximum: 100, step: 10, value: 20, upperValue: 80,
                           note: "%" });
        const slider = part(part(row, "rangeSlider"), "control");
        const reading = part(part(row, "rangeSlider"), "valueText");
        compare(reading.text, "20–80%");
        const high = part(slider, "high");
        const y = slider.height / 2;
        const from = high.x + high.width / 2;
        mousePress(slider, from, y);
        mouseMove(slider, from - 20, y);
        mouseMove(slider, slider.leftPadding + slider.availableWidth * 0.5, y);
        compare(calls(), [], "nothing while a handle is held");
        compare(reading.text, "20–50%", "the reading follows the handle");
        mouseRelease(slider, slider.leftPadding + slider.availableWidth * 0.5, y);
        compare(calls(), ["slideSettingRange(9003,20,50)"]);
        compare(slider.second.value, 50, "the handle stays where it was let go");
    }

    // The ends of a span keep the player's least distance: the handle being dragged or stepped
    // stops there, on the step grid, and the other end stays where it was.
    function test_rangeKeepsItsLeastDistance_data() {
        return [
            { tag: "the low handle dragged onto the high one", upper: 80, act: "drag", handle: "low", to: 0.8,
              reading: "70–80%", expect: ["slideSettingRange(9003,70,80)"] },
            { tag: "the high handle dragged onto the low one", upper: 80, act: "drag", handle: "high", to: 0.1,
              reading: "20–30%", expect: ["slideSettingRange(9003,20,30)"] },
            { tag: "the low handle dragged past the high one", upper: 80, act: "drag", handle: "low", to: 1,
              reading: "70–80%", expect: ["slideSettingRange(9003,70,80)"] },
            { tag: "a span at the least distance, the low handle stepped up", upper: 30, act: "key", handle: "low",
              key: Qt.Key_Right, reading: "20–30%", expect: ["slideSettingRange(9003,20,30)"] },
            { tag: "a span at the least distance, the high handle stepped down", upper: 30, act: "key", handle: "high",
              key: Qt.Key_Left, reading: "20–30%", expect: ["slideSettingRange(9003,20,30)"] },
            { tag: "a span with room, the low handle stepped up", upper: 80, act: "key", handle: "low",
              key: Qt.Key_Right, reading: "30–80%", expect: ["slideSettingRange(9003,30,80)"] },
        ];
    }

    function test_rangeKeepsItsLeastDistance(data) {
        const row = show({ kind: "dual-range", minimum: 0, maximum: 100, step: 10, minRange: 10, value: 20,
                           upperValue: data.upper, note: "%" });
        const slider = part(part(row, "rangeSlider"), "control");
        const handle = part(slider, data.handle);
        const other = data.handle === "low" ? slider.second : slider.first;
        const otherValue = other.value;
        if (data.act === "drag") {
            const y = slider.height / 2;
            const from = handle.x + handle.width / 2;
            const to = slider.leftPadding + slider.availableWidth * data.to;
            mousePress(slider, from, y);
            for (let step = 1; step <= 10; ++step)
                mouseMove(slider, from + (to - from) * step / 10, y);
            compare(part(part(row, "rangeSlider"), "valueText").text, data.reading, "while it is held");
            mouseRelease(slider, to, y);
        } else {
            handle.forceActiveFocus(Qt.TabFocusReason);
            keyClick(data.key);
        }
        compare(part(part(row, "rangeSlider"), "valueText").text, data.reading);
        compare(calls(), data.expect);
        compare(other.value, otherValue, "the end the user did not touch stays");
    }

    // A focused control keeps the keys it uses: a slider moves with every arrow key, Up and Down as
    // well, and the focus stays on it, so the next Left moves it again rather than leaving the
    // page; the list's own arrow keys take the focus from no control.
    function test_focusedControlKeepsItsKeys_data() {
        return [
            { tag: "a slider, Down then Left", row: { kind: "range", minimum: 0, maximum: 10, step: 1, value: 5 },
              focus: ["slider", "control"], keys: [Qt.Key_Down, Qt.Key_Left],
              expect: ["slideSetting(9003,4)", "slideSetting(9003,3)"] },
            { tag: "a slider, Up then Right", row: { kind: "range", minimum: 0, maximum: 10, step: 1, value: 5 },
              focus: ["slider", "control"], keys: [Qt.Key_Up, Qt.Key_Right],
              expect: ["slideSetting(9003,6)", "slideSetting(9003,7)"] },
            { tag: "a span's low handle, Down then Left",
              row: { kind: "dual-range", minimum: 0, maximum: 100, step: 10, value: 20, upperValue: 80 },
              focus: ["rangeSlider", "low"], keys: [Qt.Key_Down, Qt.Key_Left],
              expect: ["slideSettingRange(9003,10,80)", "slideSettingRange(9003,0,80)"] },
            { tag: "a span's high handle, Up",
              row: { kind: "dual-range", minimum: 0, maximum: 100, step: 10, value: 20, upperValue: 80 },
              focus: ["rangeSlider", "high"], keys: [Qt.Key_Up], expect: ["slideSettingRange(9003,20,90)"] },
            { tag: "a switch, Down and Up", row: { kind: "boolean" }, focus: ["switch"],
              keys: [Qt.Key_Down, Qt.Key_Up], expect: [] },
        ];
    }

    function test_focusedControlKeepsItsKeys(data) {
        App.canGoBack = true;
        // A row after the control's, for the list's own arrow keys to move to.
        Recorder.fill("settingRows", pageWith(data.row).concat([{ rowId: 9004, kind: "link", label: "After" }]));
        tryVerify(() => rowAt(2) !== null && rowAt(3) !== null);
        Recorder.clearCalls();
        let target = rowAt(2);
        for (const name of data.focus)
            target = part(target, name);
        target.forceActiveFocus(Qt.TabFocusReason);
        for (const key of data.keys) {
            keyClick(key);
            verify(target.activeFocus, "the focus stays on the control");
        }
        compare(calls(), data.expect);
        App.canGoBack = false;
    }

    // ---- What each row shows ----

    function test_kindShowsOneControl_data() {
        return [
            { tag: "boolean", row: { kind: "boolean" }, shows: "switch", width: 0 },
            { tag: "range", row: { kind: "range" }, shows: "slider", width: 210 },
            { tag: "dual-range", row: { kind: "dual-range" }, shows: "rangeSlider", width: 210 },
            { tag: "list", row: { kind: "list", options: ["A"] }, shows: "choice", width: 176 },
            { tag: "text", row: { kind: "text" }, shows: "field", width: 196 },
            { tag: "password", row: { kind: "password" }, shows: "password", width: 196 },
            { tag: "button", row: { kind: "button", valueText: "Go" }, shows: "button", width: 0 },
            { tag: "button without caption", row: { kind: "button" }, shows: "", width: 0 },
            { tag: "cycle", row: { kind: "cycle", valueText: "Auto" }, shows: "statePill", width: 0 },
            { tag: "link", row: { kind: "link" }, shows: "linkIcon", width: 15 },
            { tag: "none", row: { kind: "none" }, shows: "", width: 0 },
            { tag: "capital letter", row: { kind: "Boolean" }, shows: "", width: 0 },
            { tag: "trailing space", row: { kind: "text " }, shows: "", width: 0 },
            { tag: "not a kind", row: { kind: "switch" }, shows: "", width: 0 },
        ];
    }

    function test_kindShowsOneControl(data) {
        const row = show(data.row);
        for (const name of ["switch", "slider", "rangeSlider", "choice", "field", "password", "button", "statePill",
                            "linkIcon"])
            compare(part(row, name) !== null, name === data.shows, name);
        compare(part(row, "heading"), null);
        if (data.width > 0)
            compare(part(row, data.shows).width, data.width);
        compare(row.height, 60, "a row with one line of caption");
    }

    function test_buttonFollowsItsCaption() {
        const rows = pageWith({ kind: "button", valueText: "Apply" });
        const row = show({ kind: "button", valueText: "Apply" });
        const narrow = part(row, "button").width;
        rows[2].valueText = "";
        Recorder.fill("settingRows", rows);
        compare(rowAt(2), row);
        compare(part(row, "button"), null, "no caption, no button");
        rows[2].valueText = "Apply the new network settings";
        Recorder.fill("settingRows", rows);
        const button = part(row, "button");
        verify(button, "the caption brings the button back");
        verify(button.width > narrow, "a longer caption makes a wider button");
        compare(button.width, button.implicitWidth);
        compare(button.height, 30);
        mouseClick(button);
        compare(calls(), ["pressSetting(9003)"]);
    }

    function test_tabIntoTheFieldMarksTyping() {
        const row = show({ kind: "text", valueText: "Den" });
        const field = part(row, "field");
        // Tab steps through the window's focus chain until it reaches the field.
        for (let step = 0; step < 40 && !field.activeFocus; ++step)
            keyClick(Qt.Key_Tab);
        verify(field.activeFocus);
        verify(App.settingsTyping);
        compare(calls(), [], "taking the keyboard sends nothing");
    }

    function test_headingRow() {
        const row = show({ kind: "none", heading: true, label: "Network and a very long title that goes on" });
        compare(row.height, 34);
        const heading = part(row, "heading");
        verify(heading);
        compare(heading.text, "Network and a very long title that goes on");
        compare(heading.x, 12);
        compare(heading.elide, Text.ElideNone);
        compare(heading.wrapMode, Text.NoWrap);
        verify(!part(row, "body").visible);
        compare(heading.y + heading.height, row.height, "the title rests on the row's bottom edge");
        compare(part(rowAt(1), "heading"), null, "no heading on other rows");
    }

    function test_iconTileAndHint() {
        const picture = Recorder.writePicture("settings-icon.png", 18, 18, "red");
        const row = show({ kind: "link", hasIcon: true, icon: picture, detail: "Second line" });
        const tile = part(row, "iconTile");
        compare(tile.width, 34);
        compare(tile.height, 34);
        compare(tile.color, Theme.field);
        compare(tile.y, (row.height - 8 - 34) / 2, "centred in the content height");
        compare(part(row, "hint").text, "Second line");
        compare(part(rowAt(0), "hint"), null);
        const bare = show({ kind: "link", hasIcon: true });
        verify(part(bare, "iconTile"), "an empty picture still shows the tile");
        const spaces = show({ kind: "none", detail: "   " });
        verify(part(spaces, "hint"), "only the empty hint hides the line");
    }

    function test_longHintMakesTheRowTaller() {
        const words = [];
        for (let i = 0; i < 80; ++i)
            words.push("word" + i);
        const row = show({ kind: "text", detail: words.join(" ") });
        const hint = part(row, "hint");
        verify(hint.lineCount > 3, "the hint wraps");
        const captions = part(row, "captions");
        compare(row.height, captions.implicitHeight + 8, "8 px taller than its tallest cell");
        verify(row.height > 60);
        compare(hint.elide, Text.ElideNone);
    }

    function test_longLabelElides() {
        const row = show({ kind: "range", label: "A very long caption ".repeat(30) });
        const caption = part(row, "caption");
        verify(caption.truncated);
        compare(caption.lineCount, 1);
        compare(part(row, "slider").width, 210);
    }

    function test_statePillLook_data() {
        return [
            { tag: "off", on: false, fill: Theme.field, border: Theme.hoverFill, ink: Theme.inkMuted, weight: Font.Normal },
            { tag: "on", on: true, fill: Theme.accentWash, border: Theme.accent, ink: Theme.accent, weight: Font.DemiBold },
        ];
    }

    function test_statePillLook(data) {
        const row = show({ kind: "cycle", valueText: "Auto", on: data.on });
        const pill = part(row, "statePill");
        const text = part(pill, "state");
        compare(pill.color, data.fill);
        compare(pill.border.color, data.border);
        compare(text.color, data.ink);
        compare(text.font.weight, data.weight);
        compare(pill.height, 28);
        // The row's layout puts the pill on whole pixels.
        fuzzyCompare(pill.width, text.implicitWidth + 26, 1);
        const empty = show({ kind: "cycle", valueText: "" });
        compare(part(empty, "statePill").width, 26);
    }

    function test_disabledRowIsDimmed() {
        const row = show({ kind: "link", enabled: false });
        compare(row.opacity, 0.45);
        compare(Recorder.accessible(row).enabled, false);
        const live = show({ kind: "link" });
        compare(live.opacity, 1);
        compare(Recorder.accessible(live).enabled, true);
        const button = part(show({ kind: "button", valueText: "Apply", enabled: false }), "button");
        compare(button.opacity, 0.35);
    }

    function test_hoverWashesPressableRows_data() {
        return [
            { tag: "link", row: { kind: "link" }, washes: true },
            { tag: "cycle", row: { kind: "cycle", valueText: "On" }, washes: true },
            { tag: "button", row: { kind: "button", valueText: "Go" }, washes: true },
            { tag: "pressable switch row", row: { kind: "boolean", pressable: true }, washes: true },
            { tag: "switch row", row: { kind: "boolean" }, washes: false },
            { tag: "information", row: { kind: "none" }, washes: false },
            { tag: "disabled link", row: { kind: "link", enabled: false }, washes: false },
        ];
    }

    function test_hoverWashesPressableRows(data) {
        const row = show(data.row);
        const background = part(row, "background");
        mouseMove(part(row, "caption"), 2, 2);
        tryCompare(background, "color", data.washes ? Theme.wash : Qt.rgba(0, 0, 0, 0), 1000);
        mouseMove(win.contentItem, 1, 1);
        tryCompare(background, "color", Qt.rgba(0, 0, 0, 0), 1000);
    }

    function test_rowAccessibility() {
        const row = show({ kind: "link", label: "Network", detail: "Wi-Fi" });
        const seen = Recorder.accessible(row);
        compare(seen.role, Accessible.ListItem);
        compare(seen.name, "Network");
        compare(seen.description, "Wi-Fi");
        compare(seen.enabled, true);
        compare(Recorder.accessible(rowAt(0)).enabled, false, "a heading takes no press");
        compare(Recorder.accessible(part(row, "caption")).name, "Network");
        compare(part(show({ kind: "boolean", label: "Standby" }), "switch").text, "",
                "the switch's own caption stays empty");
    }

    // ---- The list ----

    function test_listFollowsSettingsOpen() {
        Recorder.fill("settingRows", []);
        verify(list(), "an empty page still has its list");
        compare(list().count, 0);
        const rows = [];
        for (let i = 0; i < 40; ++i)
            rows.push({ rowId: i, kind: "link", label: "Row " + i });
        Recorder.fill("settingRows", rows);
        list().positionViewAtIndex(30, ListView.Beginning);
        verify(list().contentY > list().originY);
        App.settingsOpen = false;
        tryVerify(() => list() === null);
        compare(item("SettingRow"), null, "no row without the list");
        App.settingsOpen = true;
        tryVerify(() => rowAt(0) !== null);
        compare(list().contentY, list().originY, "a new list starts at the top");
    }

    function test_listFillsTheFreeHeightAndKeepsItsPlace() {
        const rows = [];
        for (let i = 0; i < 60; ++i)
            rows.push({ rowId: i, kind: "link", label: "Row " + i });
        Recorder.fill("settingRows", rows);
        const view = list();
        compare(view.width, item("mainArea").width);
        verify(view.height > 400);
        verify(rowAt(59) === null, "rows far below the view are not made");
        const shown = 20;
        view.positionViewAtIndex(shown, ListView.Beginning);
        const top = view.contentY;
        verify(rowAt(shown) !== null);
        rows[shown].label = "Renamed";
        Recorder.fill("settingRows", rows);
        compare(view.contentY, top, "an in-place change does not scroll");
        compare(part(rowAt(shown), "caption").text, "Renamed");
        win.width = 268 + 360 + 330; // the narrowest window
        tryVerify(() => view.width >= 50);
        win.width = 1440;
    }

    function test_pictures() {
        Recorder.fill("settingRows", [
            { rowId: 1, kind: "none", label: "Audio", heading: true },
            { rowId: 2, kind: "boolean", label: "Replay gain", detail: "Evens out loudness between tracks", on: true },
            { rowId: 3, kind: "range", label: "Volume limit", value: 70, maximum: 100, valueText: "70", note: "%" },
            { rowId: 12, kind: "range", label: "Bass", value: -1.5, minimum: -6, maximum: 6, step: 0.5,
              valueText: "-1.5", note: "dB" },
            { rowId: 13, kind: "dual-range", label: "Light", value: 20, upperValue: 80, maximum: 100, step: 10,
              valueText: "20,80" },
            { rowId: 4, kind: "list", label: "Output", options: ["Analogue", "Optical"], chosen: 1 },
            { rowId: 5, kind: "cycle", label: "Dimmer", valueText: "Auto", on: true },
            { rowId: 6, kind: "none", label: "Network", heading: true },
            { rowId: 7, kind: "text", label: "Player name", valueText: "Living Room" },
            { rowId: 8, kind: "password", label: "Password", valueText: "secret" },
            { rowId: 9, kind: "link", label: "Wi-Fi", detail: "Connected" },
            { rowId: 10, kind: "button", label: "", valueText: "Apply" },
            { rowId: 11, kind: "boolean", label: "Locked", detail: "Needs Crossfade on", enabled: false },
        ]);
        tryVerify(() => rowAt(12) !== null);
        for (const dark of [true, false]) {
            Theme.dark = dark;
            wait(200); // the colour fades
            const size = Recorder.grabItem(list(), dark ? "settings-list-dark.png" : "settings-list-light.png");
            compare(size.width, Math.round(list().width));
            Recorder.grabItem(win.contentItem, dark ? "settings-window-dark.png" : "settings-window-light.png");
        }
        Theme.dark = true;
    }
}
