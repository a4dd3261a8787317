import QtQuick
import QtTest
import Corvale
import CorvaleTest
import "../window/qml"

// Pictures of the browse list, the search page and the music-service picker in the real window,
// in both colour schemes, written to the build folder for a person to look at.
WindowTestCase {
    id: test
    name: "Screenshots"

    property var win: null

    Component {
        id: windowComponent
        AppWindow {}
    }

    function item(name) {
        return findChild(win.contentItem, name);
    }

    function initTestCase() {
        win = windowComponent.createObject(null, { toastInterval: 60000 });
        win.requestActivate();
        tryVerify(() => win.active, 5000);
    }

    function cleanupTestCase() {
        win.destroy();
    }

    function init() {
        Recorder.reset();
        Recorder.setPlayers(2, true, true);
        Recorder.choosePlayerRow(0);
        App.serviceName = "Qobuz";
        App.serviceIcon = Glyphs.headphones;
        Recorder.fill("serviceRows", [
            { title: "Qobuz", image: Glyphs.headphones, hasIcon: true, number: 4, isChosen: true },
            { title: "TuneIn", image: Glyphs.broadcast, hasIcon: true, number: 5 },
            { title: "Library", image: Glyphs.library, hasIcon: true, number: 6 },
            { title: "Radio Paradise", image: Glyphs.antenna, hasIcon: true, number: 7 },
        ]);
    }

    function cleanup() {
        Theme.dark = true;
        compare(Recorder.takeWarnings(), []);
    }

    function shoot(name) {
        waitForItemPolished(item("pageColumn"));
        wait(300); // fades of the pictures and the scroll bar
        const size = Recorder.grabItem(win.contentItem, name);
        verify(size.width === win.width && size.height === win.height, name + ": " + size);
        console.info("picture: " + Recorder.grabDir() + "/" + name);
    }

    function albums(n) {
        const rows = [{ kind: 4, sectionTitle: "Albums", sectionDetail: "See all", sectionNumber: 1 }];
        const names = ["Blue Train", "Kind of Blue", "A Love Supreme", "Mingus Ah Um", "Time Out", "Moanin'",
                       "Speak No Evil", "Maiden Voyage", "Somethin' Else", "Saxophone Colossus", "The Shape of Jazz to Come"];
        for (let i = 0; i < n; ++i)
            rows.push({ kind: 0, title: names[i % names.length], subtitle: "Artist " + (i + 1) + " · " + (1956 + i),
                        image: Glyphs.disc, hasIcon: true, number: 10 + i, activatable: true, hasActions: true,
                        gradeText: i % 3 === 0 ? "Hi-Res" : "", trackText: "" });
        rows.push({ kind: 3, sectionTitle: "More from this label", sectionNumber: 2 });
        return rows;
    }

    function test_pictures_data() {
        return [
            { tag: "dark", dark: true },
            { tag: "light", dark: false },
        ];
    }

    function test_pictures(data) {
        Theme.dark = data.dark;
        const scheme = data.dark ? "dark" : "light";

        // A service's list with its head, its buttons and the letter index.
        App.pageTitle = "Jazz";
        App.canGoBack = true;
        App.infoTitle = "Jazz classics";
        App.infoSubtitle = "Hand-picked albums";
        App.infoDetail = "40 albums · updated weekly";
        Recorder.fill("infoButtons", [{ label: "Play", itemIndex: 0, first: true, icon: Glyphs.play },
                                      { label: "Shuffle", itemIndex: 1, icon: Glyphs.shuffle },
                                      { label: "Add to library", itemIndex: 2 }]);
        Recorder.fill("browseRows", albums(30));
        Recorder.fill("jumpLetters", ["#", "A", "B", "C", "D", "K", "M", "S", "T"]);
        shoot("browse-list-" + scheme + ".png");

        // The picker open over it.
        mouseClick(item("swap"));
        tryVerify(() => item("ServiceSwitchTree").picker !== null && item("ServiceSwitchTree").picker.popup.opened);
        shoot("browse-picker-" + scheme + ".png");
        item("ServiceSwitchTree").picker.close();
        tryVerify(() => item("ServiceSwitchTree").picker === null);

        // The search page before a search has results, then with results.
        App.pageTitle = "Search";
        App.canGoBack = false;
        App.infoTitle = "";
        Recorder.fill("jumpLetters", []);
        Recorder.fill("browseRows", []);
        App.searchPrompt = "Search Qobuz";
        App.canSearch = true;
        Recorder.fill("recentSearches", ["coltrane", "blue note 1959", "a very long search that somebody typed once and never again, far too long to fit"]);
        shoot("browse-search-" + scheme + ".png");
        keyClick(Qt.Key_M);
        keyClick(Qt.Key_I);
        keyClick(Qt.Key_L);
        Recorder.fill("browseRows", albums(12));
        shoot("browse-results-" + scheme + ".png");
    }

    function test_noPlayers() {
        Recorder.setPlayers(0, true, false);
        App.lookingForPlayers = false;
        shoot("browse-no-players.png");
    }
}
