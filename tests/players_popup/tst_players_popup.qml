pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// The players popup hosted the way the window hosts it: declared inside the player chooser, fed
// the window's list models and recording what it reports.
PopupTestCase {
    id: testCase
    name: "PlayersPopup"

    property var calls: []

    Rectangle {
        anchors.fill: parent
        color: Theme.canvas
    }

    // Stands for the player chooser of the transport bar.
    Rectangle {
        id: chooser
        x: 60
        y: 640
        width: 140
        height: 32
        color: Theme.field
    }

    Component {
        id: popupComponent
        PlayersPopup {
            rows: TestSupport.players
            extraRows: TestSupport.extras
            summary: TestSupport.players.count + " players"

            onSelectPlayer: (row, address) => testCase.record("selectPlayer", [row, address])
            onForgetPlayer: address => testCase.record("forgetPlayer", [address])
            onUngroupPlayer: address => testCase.record("ungroupPlayer", [address])
            onSetVolume: (address, level) => testCase.record("setVolume", [address, level])
            onStepVolume: (address, delta) => testCase.record("stepVolume", [address, delta])
            onToggleMute: address => testCase.record("toggleMute", [address])
            onLookForPlayers: testCase.record("lookForPlayers", [])
            onGroupAll: testCase.record("groupAll", [])
            onPauseAll: testCase.record("pauseAll", [])
            onAddPlayer: text => testCase.record("addPlayer", [text])
        }
    }

    function record(name, args) {
        calls = calls.concat([{ name: name, args: args }]);
    }

    // A responding, idle player n with its defaults overridden by `extra`.
    function player(n, extra) {
        const row = {
            address: "127.0.0." + n + ":11000",
            name: "Player " + n,
            modelName: "Model " + n,
            summaryLine: "",
            groupingLine: "",
            upgradeLine: "",
            volume: 30,
            active: false,
            canGroup: false,
            grouped: false,
            muted: false,
            playing: false,
            freshStatus: true,
            upgrading: false,
        };
        for (const key in extra)
            row[key] = extra[key];
        return row;
    }

    function open(rows, selected) {
        TestSupport.setPlayers(rows);
        TestSupport.setPictures([]);
        calls = [];
        const popup = createTemporaryObject(popupComponent, chooser, { selectedPlayer: selected === undefined ? -1 : selected });
        verify(popup);
        popup.open();
        tryCompare(popup, "opened", true);
        verify(popup.panel);
        waitForRendering(popup.panel);
        return popup;
    }

    function cardAt(popup, row) {
        const list = findChild(popup.panel, "list");
        list.positionViewAtIndex(row, 0);
        const card = list.itemAtIndex(row);
        verify(card, "card " + row);
        return card;
    }

    function cleanup() {
        Theme.dark = true;
        chooser.y = 640;
        const logged = TestSupport.takeWarnings();
        compare(logged.length, 0, "warnings: " + logged.join(" | "));
    }

    // ---- Size and position ------------------------------------------------------------------

    // Every card keeps the room of its details line, filled or not: 130 px a card.
    function test_listHeight_data() {
        return [
            { tag: "no players", n: 0, c: 0, height: 0 },
            { tag: "one plain", n: 1, c: 0, height: 130 },
            { tag: "one with details", n: 1, c: 1, height: 130 },
            { tag: "two plain", n: 2, c: 0, height: 260 },
            { tag: "two with details", n: 2, c: 2, height: 260 },
            { tag: "three plain, capped", n: 3, c: 0, height: 330 },
            { tag: "three, one with details, capped", n: 3, c: 1, height: 330 },
        ];
    }

    function test_listHeight(data) {
        const rows = [];
        for (let i = 0; i < data.n; ++i)
            rows.push(player(i + 1, i < data.c ? { active: true, canGroup: true } : {}));
        const popup = open(rows);
        const list = findChild(popup.panel, "list");
        compare(popup.listHeight, data.height);
        compare(list.height, data.height);
        // 8 + header 26 + 4 + list + 4 + actions 54 + 4 + field 32 + 8.
        compare(popup.panel.height, 140 + data.height);
        compare(popup.height, 140 + data.height);
        compare(popup.width, 340);
        // Every row lies 8 px inside the frame and is 324 px wide.
        for (const part of ["header", "list", "actions", "address"]) {
            const item = findChild(popup.panel, part);
            compare(item.mapToItem(popup.panel, 0, 0).x, 8, part);
            compare(item.width, 324, part);
        }
        compare(findChild(popup.panel, "header").height, 26);
        compare(findChild(popup.panel, "actions").height, 54);
        compare(findChild(popup.panel, "address").height, 32);
        // The list scrolls only when its cards are taller than it.
        const bar = findChild(popup.panel, "scrollBar");
        tryVerify(() => bar.visible === list.contentHeight > list.height);
    }

    // Where the room above the chooser is short, the popup keeps its bottom edge 10 px above the
    // chooser and its top 8 px below the window's top; the list gives up what does not fit and
    // scrolls to its last card. It never gets lower than its rows without the list.
    function test_fitsAboveTheChooser_data() {
        return [
            { tag: "room for all", chooserY: 640, n: 2, c: 0, height: 400 },
            { tag: "room to spare for five", chooserY: 640, n: 5, c: 1, height: 470 },
            { tag: "three cards, short room", chooserY: 300, n: 3, c: 0, height: 282 },
            { tag: "five cards with details, short room", chooserY: 360, n: 5, c: 2, height: 342 },
            { tag: "one card, just short", chooserY: 250, n: 1, c: 0, height: 232 },
            { tag: "exactly the room it asks for", chooserY: 418, n: 2, c: 0, height: 400 },
            { tag: "room for the rows without the list", chooserY: 158, n: 4, c: 0, height: 140 },
            // Short of any window the program allows: the window may push it down over the
            // chooser, but it opens and keeps its rows.
            { tag: "less room than the rows without the list", chooserY: 120, n: 4, c: 0, height: 140, over: true },
        ];
    }

    function test_fitsAboveTheChooser(data) {
        chooser.y = data.chooserY;
        const rows = [];
        for (let i = 0; i < data.n; ++i)
            rows.push(player(i + 1, i < data.c ? { active: true, canGroup: true, playing: true } : { playing: true }));
        const popup = open(rows);
        const panel = popup.panel;
        const list = findChild(panel, "list");
        const rule = Math.min(330, 130 * data.n);
        compare(popup.listHeight, rule);
        compare(popup.height, data.height);
        tryCompare(panel, "height", data.height);
        tryCompare(list, "height", data.height - 140);
        if (!data.over) {
            compare(panel.mapToItem(chooser, 0, panel.height).y, -10);
            verify(panel.mapToItem(null, 0, 0).y >= 8, "top " + panel.mapToItem(null, 0, 0).y);
        }
        // The other rows keep their heights.
        compare(findChild(panel, "header").height, 26);
        compare(findChild(panel, "actions").height, 54);
        compare(findChild(panel, "address").height, 32);
        compare(findChild(panel, "address").mapToItem(panel, 0, 32).y, data.height - 8);
        // The last card can be scrolled fully into view.
        if (list.height > 0) {
            list.positionViewAtEnd();
            const last = list.itemAtIndex(data.n - 1);
            verify(last);
            const bottom = last.mapToItem(list, 0, last.height).y;
            verify(bottom <= list.height + 0.5 && bottom > 0, "last card ends at " + bottom);
        }
    }

    // While the scroll bar shows, the cards leave its 14 px at the list's right edge free, so it
    // covers none of their markers and buttons; without it they take the list's whole width.
    function test_scrollBarCoversNothing_data() {
        return [
            { tag: "one card, no bar", rows: [{ playing: true }], bar: false },
            { tag: "two cards that fit, no bar", rows: [{ playing: true }, { playing: true }], bar: false },
            { tag: "three cards, two with details", rows: [{ playing: true }, { playing: true, active: true, canGroup: true },
                                                          { playing: true, active: true, canGroup: true }], bar: true },
            { tag: "four playing", rows: [{ playing: true }, { playing: true }, { playing: true }, { playing: true }], bar: true },
            { tag: "four not answering", rows: [{ freshStatus: false }, { freshStatus: false }, { freshStatus: false },
                                                { freshStatus: false }], bar: true },
        ];
    }

    function test_scrollBarCoversNothing(data) {
        const popup = open(data.rows.map((extra, i) => player(i + 1, extra)));
        const list = findChild(popup.panel, "list");
        const bar = findChild(popup.panel, "scrollBar");
        tryCompare(bar, "visible", data.bar);
        const width = data.bar ? 324 - 14 : 324;
        for (let i = 0; i < data.rows.length; ++i) {
            const card = cardAt(popup, i);
            tryCompare(card, "width", width);
            for (const part of ["playMarker", "forget", "groupButton", "level"]) {
                const item = findChild(card, part);
                if (item)
                    verify(item.mapToItem(list, item.width, 0).x <= width - 12, part + " of card " + i);
            }
        }
        if (data.bar) {
            compare(bar.width, 14);
            compare(bar.mapToItem(list, 0, 0).x, 324 - 14);
        }
    }

    function test_listFollowsModel() {
        const popup = open([player(1)]);
        const list = findChild(popup.panel, "list");
        compare(list.height, 130);
        TestSupport.setPlayers([player(1), player(2, { active: true, canGroup: true })]);
        tryCompare(list, "height", 260);
        tryCompare(popup, "height", 400);
        compare(list.count, 2);
        TestSupport.setPlayers([]);
        tryCompare(list, "height", 0);
        tryCompare(popup, "height", 140);
    }

    function test_position() {
        const popup = open([player(1), player(2)]);
        const topLeft = popup.panel.mapToItem(chooser, 0, 0);
        compare(topLeft.x, -24);
        compare(topLeft.y, -(popup.height + 10));
        // Its bottom edge 10 px above the chooser, whatever its height.
        TestSupport.setPlayers([player(1)]);
        tryCompare(popup, "height", 270);
        compare(popup.panel.mapToItem(chooser, 0, popup.panel.height).y, -10);
    }

    // One height for every card, whatever its details line holds: a card keeps its place when
    // lines come and go on the cards above it.
    function test_cardHeights_data() {
        return [
            { tag: "plain", extra: {} },
            { tag: "group button", extra: { active: true, canGroup: true } },
            { tag: "badge only", extra: { active: true, groupingLine: "Leading 1 player" } },
            { tag: "badge and button", extra: { active: true, groupingLine: "Following Kitchen", grouped: true, canGroup: true } },
            { tag: "update badge", extra: { active: true, upgrading: true, freshStatus: false, upgradeLine: "Downloading" } },
        ];
    }

    function test_cardHeights(data) {
        const popup = open([player(1, data.extra)]);
        const card = cardAt(popup, 0);
        compare(card.width, 324);
        compare(card.height, 130);
        compare(findChild(card, "level").mapToItem(card, 0, 0).y, 58);
        compare(findChild(card, "level").width, 296);
    }

    // ---- The address field --------------------------------------------------------------------

    function test_address_data() {
        return [
            { tag: "address with spaces", typed: "  192.168.1.5:11000 " },
            { tag: "not an address", typed: "kitchen" },
            { tag: "empty", typed: "" },
        ];
    }

    function test_address(data) {
        const popup = open([player(1)]);
        const field = findChild(popup.panel, "address");
        compare(field.placeholderText, "Add a player by address");
        mouseClick(field);
        verify(field.activeFocus);
        for (const ch of data.typed)
            keyClick(ch);
        compare(field.text, data.typed);
        let emptied = false;
        field.textChanged.connect(() => { if (field.text === "") emptied = true; });
        keyClick(Qt.Key_Return);
        compare(calls.length, 1);
        compare(calls[0].name, "addPlayer");
        compare(calls[0].args[0], data.typed);
        verify(emptied || data.typed === "");
        verify(!popup.visible);
        // Opening again starts with an empty field.
        popup.open();
        tryCompare(popup, "opened", true);
        compare(findChild(popup.panel, "address").text, "");
    }

    // ---- The cards ------------------------------------------------------------------------------

    function test_statusLine_data() {
        return [
            { tag: "playing", extra: { summaryLine: "Blue in Green — Miles Davis", playing: true },
              text: "Blue in Green — Miles Davis", colour: "inkMuted" },
            { tag: "idle shows the model", extra: {}, text: "Model 1", colour: "inkMuted" },
            { tag: "nothing to say", extra: { modelName: "" }, text: "", colour: "inkMuted" },
            { tag: "not responding", extra: { freshStatus: false, summaryLine: "Old song" },
              text: "127.0.0.1:11000 · not responding", colour: "inkFaint" },
            { tag: "markup stays text", extra: { summaryLine: "<b>Bold</b> & co" },
              text: "<b>Bold</b> & co", colour: "inkMuted" },
        ];
    }

    function test_statusLine(data) {
        const popup = open([player(1, data.extra)]);
        const card = cardAt(popup, 0);
        const status = findChild(card, "status");
        compare(status.text, data.text);
        compare(status.textFormat, Text.PlainText);
        compare(findChild(card, "name").textFormat, Text.PlainText);
        verify(Qt.colorEqual(status.color, Theme[data.colour]));
        compare(TestSupport.accessible(status).name, data.text);
        // The name stays at the top, the status line right under it, even when blank.
        compare(findChild(card, "name").y, 0);
        verify(status.height > 0);
        const level = findChild(card, "level");
        compare(level.enabled, data.extra.freshStatus !== false);
    }

    function test_parts_data() {
        return [
            { tag: "responding idle", extra: {},
              forget: false, play: false, update: false, group: false, button: false },
            { tag: "playing", extra: { playing: true },
              forget: false, play: true, update: false, group: false, button: false },
            { tag: "not responding", extra: { freshStatus: false },
              forget: true, play: false, update: false, group: false, button: false },
            { tag: "updating, not responding", extra: { freshStatus: false, upgrading: true, active: true },
              forget: false, play: false, update: true, group: false, button: false },
            { tag: "updating hides the group line", extra: { freshStatus: false, upgrading: true, active: true, groupingLine: "Leading 2 players", upgradeLine: "Installing" },
              forget: false, play: false, update: true, group: false, button: false },
            { tag: "group line", extra: { active: true, groupingLine: "Reconnecting…" },
              forget: false, play: false, update: false, group: true, button: false },
            { tag: "can group", extra: { active: true, canGroup: true },
              forget: false, play: false, update: false, group: false, button: true },
            { tag: "following", extra: { active: true, canGroup: true, grouped: true, groupingLine: "Following Player 2" },
              forget: false, play: false, update: false, group: true, button: true },
        ];
    }

    function test_parts(data) {
        const popup = open([player(1, data.extra)]);
        const card = cardAt(popup, 0);
        compare(findChild(card, "forget") !== null, data.forget, "forget");
        compare(findChild(card, "playMarker") !== null, data.play, "play marker");
        // The details line keeps its room, filled or not.
        compare(findChild(card, "details").height, 28, "details");
        compare(findChild(card, "updateBadge") !== null, data.update, "update badge");
        compare(findChild(card, "groupBadge") !== null, data.group, "group badge");
        compare(findChild(card, "groupButton") !== null, data.button, "group button");
        if (data.update)
            compare(findChild(card, "updateBadge").text, data.extra.upgradeLine || "");
        if (data.group) {
            const badge = findChild(card, "groupBadge");
            compare(badge.text, data.extra.groupingLine);
            verify(Qt.colorEqual(badge.tint, Theme.accent));
        }
        if (data.forget)
            compare(TestSupport.accessible(findChild(card, "forget")).name, "Forget this player");
        if (data.button) {
            const button = findChild(card, "groupButton");
            const details = findChild(card, "details");
            compare(button.label, data.extra.grouped ? "Ungroup" : "Group with the selected player");
            compare(button.icon, data.extra.grouped ? Glyphs.chainBroken : Glyphs.chainLink);
            compare(button.active, !!data.extra.grouped);
            // Flush with the line's right-hand end; a badge before it keeps 8 px away.
            compare(button.mapToItem(details, 0, 0).x + 26, details.width);
            const badge = findChild(card, "groupBadge");
            if (badge)
                verify(button.mapToItem(details, 0, 0).x - badge.mapToItem(details, badge.width, 0).x >= 8);
        }
        if (data.play) {
            const marker = findChild(card, "playMarker");
            compare(marker.width, 13);
            compare(marker.source, Glyphs.play);
        }
    }

    function test_longName_data() {
        return [
            { tag: "before the play marker", extra: { playing: true }, trailing: "playMarker" },
            { tag: "before the forget button", extra: { freshStatus: false }, trailing: "forget" },
            { tag: "at the row's end", extra: {}, trailing: "" },
        ];
    }

    function test_longName(data) {
        const extra = Object.assign({ name: "A player with a name far too long for one card of the popup" }, data.extra);
        const popup = open([player(1, extra)]);
        const card = cardAt(popup, 0);
        const name = findChild(card, "name");
        verify(name.truncated);
        compare(name.lineCount, 1);
        const end = name.mapToItem(card, name.width, 0).x;
        if (data.trailing === "") {
            compare(end, 324 - 12);
        } else {
            const next = findChild(card, data.trailing);
            compare(next.mapToItem(card, 0, 0).x - end, 8);
        }
        // The card keeps its height.
        compare(card.height, 130);
    }

    function test_partsFollowTheRow() {
        const popup = open([player(1, { freshStatus: false })]);
        let card = cardAt(popup, 0);
        verify(findChild(card, "forget"));
        // The player answers again: the same card loses its forget button.
        TestSupport.setPlayers([player(1)]);
        card = cardAt(popup, 0);
        tryVerify(() => findChild(card, "forget") === null);
        TestSupport.setPlayers([player(1, { upgrading: true, freshStatus: false, active: true })]);
        card = cardAt(popup, 0);
        tryVerify(() => findChild(card, "forget") === null);
        verify(findChild(card, "updateBadge"));
    }

    function test_select_data() {
        return [
            { tag: "another card", selected: 0, row: 1, how: "click" },
            { tag: "the selected card", selected: 1, row: 1, how: "click" },
            { tag: "accessibility", selected: -1, row: 2, how: "press" },
        ];
    }

    function test_select(data) {
        const popup = open([player(1), player(2), player(3)], data.selected);
        const card = cardAt(popup, data.row);
        if (data.how === "click")
            mouseClick(card, 200, 20);
        else
            verify(TestSupport.accessiblePress(card));
        compare(calls.length, 1);
        compare(calls[0].name, "selectPlayer");
        compare(calls[0].args[0], data.row);
        compare(calls[0].args[1], "127.0.0." + (data.row + 1) + ":11000");
        verify(!popup.visible);
    }

    function test_highlight() {
        const popup = open([player(1), player(2, { grouped: true })], 0);
        const first = cardAt(popup, 0);
        const second = cardAt(popup, 1);
        verify(first.isSelected);
        verify(!second.isSelected);
        verify(Qt.colorEqual(findChild(first, "placeholder").tint, Theme.accent));
        compare(findChild(first, "placeholder").source, Glyphs.speaker);
        compare(findChild(second, "placeholder").source, Glyphs.cast);
        verify(Qt.colorEqual(findChild(second, "placeholder").tint, Theme.inkFaint));
        tryCompare(findChild(first, "accentBar"), "opacity", 1);
        tryVerify(() => Qt.colorEqual(first.color, Theme.accentWashSoft));
        const a11y = TestSupport.accessible(first);
        compare(a11y.name, "Player 1");
        verify(a11y.selectable);
        verify(a11y.selected);
        // The highlight follows the chosen row live.
        popup.selectedPlayer = 1;
        verify(second.isSelected);
        tryCompare(findChild(first, "accentBar"), "opacity", 0);
        tryCompare(findChild(second, "accentBar"), "opacity", 1);
        verify(!TestSupport.accessible(first).selected);
        tryVerify(() => Qt.colorEqual(first.color, "transparent"));
    }

    function test_cover() {
        const popup = open([player(1), player(2)]);
        TestSupport.setPictures([TestSupport.writePicture("cover-test.png", 40, 40, "#cc5522")]);
        const first = cardAt(popup, 0);
        const second = cardAt(popup, 1);
        tryCompare(findChild(first, "cover"), "opacity", 1);
        tryCompare(findChild(first, "placeholder"), "opacity", 0);
        // No picture row for the second card: its placeholder stays.
        compare(second.cover.toString(), "");
        compare(findChild(second, "placeholder").opacity, 1);
    }

    function test_cardButtons() {
        const popup = open([player(1, { volume: 99 }),
                            player(2, { freshStatus: false }),
                            player(3, { active: true, canGroup: true, grouped: true, groupingLine: "Following Player 1" }),
                            player(4, { active: true, canGroup: true })], 0);
        let card = cardAt(popup, 0);
        mouseClick(findChild(card, "louder"));

        mouseClick(findChild(card, "mute"));
        card = cardAt(popup, 1);
        mouseClick(findChild(card, "forget"));
        verify(TestSupport.accessiblePress(findChild(card, "forget")));
        // A player that does not answer ignores the volume control, and a press there does not
        // choose the player either.
        mouseClick(findChild(card, "mute"));
        mouseClick(findChild(card, "louder"));
        mouseClick(findChild(card, "bar"));
        compare(findChild(card, "mute").opacity, 0.35);
        card = cardAt(popup, 2);
        mouseClick(findChild(card, "groupButton"));
        card = cardAt(popup, 3);
        verify(TestSupport.accessiblePress(findChild(card, "groupButton")));
        compare(calls.map(c => c.name + "(" + c.args.join(",") + ")"),
                ["stepVolume(127.0.0.1:11000,2)", "toggleMute(127.0.0.1:11000)",
                 "forgetPlayer(127.0.0.2:11000)", "forgetPlayer(127.0.0.2:11000)",
                 "ungroupPlayer(127.0.0.3:11000)", "ungroupPlayer(127.0.0.4:11000)"]);
        // None of these closes the popup.
        verify(popup.visible);
    }

    // ---- The keyboard ------------------------------------------------------------------------------

    // The control that has the keyboard, named with its card's row where it sits on one.
    function focusName(popup) {
        const focused = popup.panel.Window.window.activeFocusItem;
        for (let at = focused; at; at = at.parent) {
            if (at.objectName === "deviceCard")
                return (focused === at ? "card" : focused.objectName) + " " + at.rowIndex;
        }
        return focused ? focused.objectName : "none";
    }

    function threeKinds() {
        return [player(1), player(2, { freshStatus: false }),
                player(3, { active: true, canGroup: true, muted: true, groupingLine: "Following Player 1" })];
    }

    // Tab and Shift+Tab reach every control in reading order and go round: each card, then what
    // it offers now (forget for a player that does not answer, Quieter and Louder not while muted,
    // the group button on a card with details).
    function test_tabOrder_data() {
        const order = ["refresh", "card 0", "mute 0", "quieter 0", "louder 0", "card 1", "forget 1",
                       "card 2", "mute 2", "groupButton 2", "groupAll", "pauseAll", "address"];
        return [
            { tag: "tab", key: Qt.Key_Tab, mods: Qt.NoModifier, order: order },
            { tag: "shift+tab", key: Qt.Key_Tab, mods: Qt.ShiftModifier,
              order: order.slice(0, -1).reverse().concat(["address"]) },
            { tag: "backtab", key: Qt.Key_Backtab, mods: Qt.ShiftModifier,
              order: order.slice(0, -1).reverse().concat(["address"]) },
        ];
    }

    function test_tabOrder(data) {
        const popup = open(threeKinds());
        compare(focusName(popup), "address", "the field has the keyboard at first");
        const seen = [];
        for (let n = 0; n < data.order.length; ++n) {
            keyClick(data.key, data.mods);
            seen.push(focusName(popup));
        }
        compare(seen, data.order);
        compare(calls, [], "stepping presses nothing");
        verify(popup.visible);
    }

    // Every card of a list longer than the popup is reached, and the list scrolls to the one that
    // has the keyboard.
    function test_tabReachesEveryCard() {
        const rows = [];
        for (let n = 1; n <= 8; ++n)
            rows.push(player(n, { freshStatus: false }));
        const popup = open(rows);
        const list = findChild(popup.panel, "list");
        const cards = [];
        for (let n = 0; n < 2 * 8 + 1; ++n) {
            keyClick(Qt.Key_Tab);
            const name = focusName(popup);
            if (name.startsWith("card ")) {
                cards.push(name);
                const card = popup.panel.Window.window.activeFocusItem;
                const top = card.mapToItem(list, 0, 0).y;
                verify(top >= 0 && top + card.height <= list.height + 0.5, name + " in view at " + top);
            }
        }
        compare(cards, ["card 0", "card 1", "card 2", "card 3", "card 4", "card 5", "card 6", "card 7"]);
        verify(list.contentY > 0, "the list scrolled");
        // On to GROUP ALL and back: the last card's last button.
        keyClick(Qt.Key_Tab);
        compare(focusName(popup), "groupAll");
        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        compare(focusName(popup), "forget 7");
    }

    // Return and Space press the control with the keyboard; a ring shows which one it is.
    function test_keysPressTheFocusedControl_data() {
        return [
            { tag: "card, return", steps: 2, key: Qt.Key_Return, call: "selectPlayer(0,127.0.0.1:11000)", closes: true },
            { tag: "quieter, space", steps: 4, key: Qt.Key_Space, call: "stepVolume(127.0.0.1:11000,-2)" },
            { tag: "mute, return", steps: 3, key: Qt.Key_Return, call: "toggleMute(127.0.0.1:11000)" },
            { tag: "forget, space", steps: 7, key: Qt.Key_Space, call: "forgetPlayer(127.0.0.2:11000)" },
            { tag: "group, return", steps: 10, key: Qt.Key_Return, call: "ungroupPlayer(127.0.0.3:11000)" },
            { tag: "refresh, space", steps: 1, key: Qt.Key_Space, call: "lookForPlayers()" },
            { tag: "pause all, enter", steps: 12, key: Qt.Key_Enter, call: "pauseAll()", closes: true },
        ];
    }

    function test_keysPressTheFocusedControl(data) {
        const popup = open(threeKinds());
        for (let n = 0; n < data.steps; ++n)
            keyClick(Qt.Key_Tab);
        const focused = popup.panel.Window.window.activeFocusItem;
        // A card draws its ring itself; a round button on its inner circle.
        const ring = focused.border !== undefined ? focused : findChild(focused, "circle");
        compare(ring.border.width, 2, focusName(popup) + " shows its ring");
        compare(ring.border.color, Theme.accent);
        keyClick(data.key);
        compare(calls.map(c => c.name + "(" + c.args.join(",") + ")"), [data.call]);
        compare(popup.visible, !data.closes);
    }

    // Rings in both schemes, to look at.
    function test_focusRingPictures_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_focusRingPictures(data) {
        Theme.dark = data.dark;
        const popup = open(threeKinds(), 0);
        wait(Theme.medium + 50);
        for (const steps of [2, 1, 4, 3, 1]) {
            for (let n = 0; n < steps; ++n)
                keyClick(Qt.Key_Tab);
            const name = focusName(popup).replace(" ", "-");
            const file = "players-popup-focus-" + name + "-" + data.tag + ".png";
            TestSupport.grabItem(popup.panel, file);
            const focused = popup.panel.Window.window.activeFocusItem;
            const edge = focused.mapToItem(popup.panel, 1, focused.height / 2);
            const ring = TestSupport.pixelOf(file, Math.floor(edge.x), Math.floor(edge.y));
            verify(Qt.colorEqual(ring, Theme.accent), name + ": " + ring);
        }
    }

    // ---- Header and action rows -------------------------------------------------------------------

    function test_header() {
        const popup = open([player(1), player(2)]);
        const count = findChild(popup.panel, "count");
        compare(count.text, "2 players");
        compare(TestSupport.accessible(count).name, "2 players");
        compare(findChild(popup.panel, "title").text, "PLAYERS");
        const refresh = findChild(popup.panel, "refresh");
        compare(TestSupport.accessible(refresh).name, "Look for players again");
        // At the right-hand end of the header.
        const header = findChild(popup.panel, "header");
        compare(refresh.mapToItem(header, 0, 0).x + 26, header.width);
        mouseClick(refresh);
        verify(TestSupport.accessiblePress(refresh));
        compare(calls.map(c => c.name), ["lookForPlayers", "lookForPlayers"]);
        verify(popup.visible);
        // The count line follows its property; empty, the header keeps its height.
        popup.summary = "";
        compare(count.text, "");
        compare(header.height, 26);
        compare(refresh.mapToItem(header, 0, 0).x + 26, header.width);
    }

    function test_actions_data() {
        return [
            { tag: "group all", button: "groupAll", call: "groupAll", how: "click" },
            { tag: "pause all", button: "pauseAll", call: "pauseAll", how: "click" },
            { tag: "pause all by accessibility", button: "pauseAll", call: "pauseAll", how: "press" },
            { tag: "group all without players", button: "groupAll", call: "groupAll", how: "click", none: true },
        ];
    }

    function test_actions(data) {
        const popup = open(data.none ? [] : [player(1)]);
        const button = findChild(popup.panel, data.button);
        compare(button.width, 160);
        compare(button.height, 46);
        if (data.how === "click")
            mouseClick(button);
        else
            verify(TestSupport.accessiblePress(button));
        compare(calls.map(c => c.name), [data.call]);
        verify(!popup.visible);
    }

    function test_reopenFresh() {
        const rows = [];
        for (let i = 1; i <= 6; ++i)
            rows.push(player(i));
        const popup = open(rows);
        const list = findChild(popup.panel, "list");
        tryVerify(() => findChild(popup.panel, "scrollBar").visible);
        list.contentY = 120;
        findChild(popup.panel, "address").text = "half typed";
        // A press outside closes it.
        mouseClick(testCase, 700, 40);
        tryCompare(popup, "visible", false);
        compare(calls.length, 0);
        popup.open();
        tryCompare(popup, "opened", true);
        compare(findChild(popup.panel, "list").contentY, 0);
        compare(findChild(popup.panel, "address").text, "");
        // Opening it again while open, as the chooser does, shows a fresh one.
        findChild(popup.panel, "address").text = "half typed";
        const before = popup.panel;
        popup.reopen();
        verify(popup.visible);
        verify(popup.panel !== before);
        compare(findChild(popup.panel, "address").text, "");
    }

    // ---- Pictures to look at ----------------------------------------------------------------------

    function test_screenshot_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_screenshot(data) {
        Theme.dark = data.dark;
        const popup = open([
            player(1, { name: "Living Room", modelName: "NODE", playing: true, volume: 42,
                        summaryLine: "So What — Miles Davis" }),
            player(2, { name: "Kitchen", modelName: "PULSE FLEX", playing: true, volume: 18, active: true,
                        canGroup: true, grouped: true, groupingLine: "Following Living Room",
                        summaryLine: "So What — Miles Davis" }),
            player(3, { name: "Study with a very long name that cannot fit", freshStatus: false, volume: 0,
                        address: "192.168.1.23:11000" }),
        ], 0);
        TestSupport.setPictures([TestSupport.writePicture("cover-shot.png", 80, 80, "#3B6EA8")]);
        tryCompare(findChild(cardAt(popup, 0), "cover"), "opacity", 1);
        wait(Theme.medium + 50);
        compare(popup.height, 140 + 330);
        const file = "players-popup-" + data.tag + ".png";
        const size = TestSupport.grabItem(popup.panel, file);
        compare(size.width, 340);
        compare(size.height, 470);
        // The frame's border and, inside it, the card colour.
        verify(Qt.colorEqual(TestSupport.pixelOf(file, 170, 0), Theme.line));
        verify(Qt.colorEqual(TestSupport.pixelOf(file, 170, 4), Theme.card));
        // The whole window too, to see where the popup sits over the chooser.
        TestSupport.grabItem(testCase, "players-popup-window-" + data.tag + ".png");
    }
}
