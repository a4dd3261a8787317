// Rows pages and the browse list's letters: the rows each page builds, the rows page's posting
// (unchanged, in place, replaced), the pane flags, and the letter index of long lists.
#include "corvale/publish/help.h"
#include "corvale/publish/letters.h"
#include "corvale/publish/pages.h"
#include "corvale/publish/view_poster.h"
#include "corvale/window/app_window.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace corvale;

namespace {

// The drawings of the rows' icons, named by their kinds.
QUrl kindIcon(int kind)
{
    return QUrl(QStringLiteral("image://icon/k%1").arg(kind));
}
const corvale::IconUrl rowIcons = [](quint8 kind) { return kindIcon(kind); };

void settle()
{
    // Handles the events already queued on this thread. No event loop runs inside a test slot, so
    // the checks on the window after a post depend on this call.
    QCoreApplication::processEvents();
}

QList<LetterRow> titled(const QStringList &titles)
{
    // Rows start with noLetter false; the tests that need a skipped row set the flag afterwards.
    QList<LetterRow> rows;
    for (const QString &t : titles)
        rows.append({t, false});
    return rows;
}

// n titles spread over `letters`, in blocks, as a sorted list gives them.
QStringList sortedTitles(const QString &letters, int n)
{
    QStringList out;
    // Multiplying before the integer division is what makes the blocks. With "ABCD" and n = 40,
    // rows 0 to 9 give 0 (A) and row 10 gives 40 / 40 = 1 (B), so each letter gets ten rows.
    // Dividing i by n first would give A for every row.
    for (int i = 0; i < n; ++i)
        out.append(QString(letters.at(i * letters.size() / n)) + QStringLiteral("title %1").arg(i));
    return out;
}

} // namespace

// The slots come in two sorts: some call a row builder or the letter index directly and compare
// the returned list, the others send posts through a ViewPoster to an AppWindow. Each slot of the
// second sort makes its own window, so serials and signal counts start from zero and no slot
// depends on the one before it.
class TestPublishPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void playlistPicker()
    {
        // The first two fields are absent, and the last one asks for a "New playlist" row after
        // the group's playlists. Two names and that row make three, with ids 0 to 2 and no
        // heading.
        const PlaylistGroup local{{}, {}, {QStringLiteral("Road trip"), QStringLiteral("Calm")}, true};
        const QList<SettingItem> one = playlistPickerRows({local}, false, rowIcons);
        QCOMPARE(one.size(), 3);
        QCOMPARE(one.at(0).kind, QStringLiteral("link"));
        QCOMPARE(one.at(0).icon, kindIcon(5));
        QCOMPARE(one.at(2).label, QStringLiteral("New playlist…"));
        QCOMPARE(one.at(2).rowId, 2);

        const PlaylistGroup tidal{QStringLiteral("TIDAL"), QStringLiteral("Tidal"), {QStringLiteral("Mine")}, false};
        const PlaylistGroup unnamed{{}, {}, {QStringLiteral("X")}, false};
        // QString() is a present name, unlike the {} of the groups above. Its heading is therefore
        // empty, and neither "Ignored" nor the default "Playlists" takes its place.
        const PlaylistGroup empty{QString(), QStringLiteral("Ignored"), {}, true};
        // Rows in order: heading, Road trip 0, Calm 1, New playlist 2, heading, Mine 3, heading, X
        // 4, heading, New playlist 5. Headings carry -1, so from the first heading on a row's id
        // and its position differ, and a caller must go by rowId.
        const QList<SettingItem> many = playlistPickerRows({local, tidal, unnamed, empty}, true, rowIcons);
        QCOMPARE(many.at(0).label, QStringLiteral("Playlists"));
        QVERIFY(many.at(0).heading && many.at(0).rowId == -1 && !many.at(0).hasIcon);
        QCOMPARE(many.at(3).label, QStringLiteral("New playlist"));
        QCOMPARE(many.at(3).kind, QStringLiteral("text"));
        QCOMPARE(many.at(3).detail, QStringLiteral("Type a name and press Enter"));
        QCOMPARE(many.at(4).label, QStringLiteral("TIDAL"));
        QCOMPARE(many.at(5).rowId, 3); // ids continue across groups, headings not counted
        QCOMPARE(many.at(6).label, QStringLiteral("Playlists"));
        QCOMPARE(many.at(8).label, QString()); // a present but empty name
        QCOMPARE(many.at(9).rowId, 5);
    }

    void presetAndReports()
    {
        const QList<SettingItem> preset =
            presetEditorRows(QStringLiteral("Jazz"), QStringLiteral("Radio Swiss Jazz"), rowIcons);
        QCOMPARE(preset.size(), 2);
        QCOMPARE(preset.at(0).valueText, QStringLiteral("Jazz"));
        QCOMPARE(preset.at(0).rowId, 0);
        QCOMPARE(preset.at(1).detail, QStringLiteral("Radio Swiss Jazz"));
        QCOMPARE(preset.at(1).rowId, -1);
        // Without a station text the second row is left out altogether instead of being shown
        // empty.
        QCOMPARE(presetEditorRows(QStringLiteral("Jazz"), std::nullopt, rowIcons).size(), 1);

        const QList<SettingItem> noShares = networkShareRows({}, rowIcons);
        QCOMPARE(noShares.size(), 1);
        QCOMPARE(noShares.at(0).label, QStringLiteral("Add a share"));
        QCOMPARE(noShares.at(0).rowId, 0);
        // The ids follow the shares, so the "Add a share" row has the share count as its id: 0 for
        // an empty list, 1 with one share.
        const QList<SettingItem> shares = networkShareRows({QStringLiteral("NAS")}, rowIcons);
        QCOMPARE(shares.at(0).valueText, QStringLiteral("Remove"));
        QCOMPARE(shares.at(1).rowId, 1);

        const QList<SettingItem> services = musicServiceRows({QStringLiteral("Zqxv")}, rowIcons);
        QCOMPARE(services.at(0).icon, kindIcon(55));
        QCOMPARE(services.at(0).detail, QStringLiteral("Sign in on the player"));
    }

    void playerForm()
    {
        // The fields cover a list with a value, a switch that is on, a switch and a list without
        // values, and a password. Several have no label, for which the row falls back to the
        // field's name.
        const QList<FormField> fields{
            {QStringLiteral("mode"),
             QStringLiteral("Mode"),
             FormField::Type::List,
             {{QStringLiteral("a"), QStringLiteral("Auto")}, {QStringLiteral("m"), QStringLiteral("Manual")}}},
            {QStringLiteral("enabled"), QString(), FormField::Type::Boolean, {}},
            {QStringLiteral("off"), {}, FormField::Type::Boolean, {}},
            {QStringLiteral("secret"), QStringLiteral("Password"), FormField::Type::Password, {}},
            {QStringLiteral("pick"), {}, FormField::Type::List, {{QStringLiteral("x"), QStringLiteral("X")}}},
        };
        // Values are matched by field name. "m" is the key of the second option, so the row's
        // chosen becomes 1 while the options show the labels "Auto" and "Manual". Fields missing
        // here get the empty state: a switch is off and a list has chosen -1.
        const QMap<QString, QString> values{{QStringLiteral("mode"), QStringLiteral("m")},
                                            {QStringLiteral("enabled"), QStringLiteral("on")}};
        const QList<SettingItem> rows =
            playerFormRows(QStringLiteral("Read me"), fields, values, {QStringLiteral("Save")}, rowIcons);
        // One row for the description, five for the fields and one for the button. The description
        // comes first, so field i is row i + 1.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.at(0).label, QStringLiteral("Read me"));
        QCOMPARE(rows.at(0).icon, kindIcon(25));
        QCOMPARE(rows.at(1).chosen, 1);
        QCOMPARE(rows.at(1).options, (QStringList{QStringLiteral("Auto"), QStringLiteral("Manual")}));
        QCOMPARE(rows.at(1).icon, kindIcon(32));
        QCOMPARE(rows.at(2).label, QStringLiteral("enabled")); // empty label: the name
        QVERIFY(rows.at(2).on);
        QVERIFY(!rows.at(3).on);
        QCOMPARE(rows.at(4).icon, kindIcon(47));
        QCOMPARE(rows.at(5).chosen, -1); // no value for a list
        QVERIFY(rows.at(5).enterApplies && rows.at(5).enabled);
        QCOMPARE(rows.at(6).kind, QStringLiteral("button"));
        QCOMPARE(rows.at(6).valueText, QStringLiteral("Save"));
        // Ids equal positions here, the description and the button included, unlike the playlist
        // picker, where headings are not counted.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i).rowId, i);
        // An empty description adds no row, so a form without fields and buttons is an empty page.
        QCOMPARE(playerFormRows(QString(), {}, {}, {}, rowIcons).size(), 0);
    }

    void settingValueText()
    {
        bluos::Setting on;
        on.name = QStringLiteral("autoplay");
        on.settingClass = bluos::SettingClass::Boolean;
        on.value = QStringLiteral("1");
        // The corvale:: prefix is required: this slot has the same name as the free function and
        // would hide it inside the class.
        QCOMPARE(corvale::settingValueText(on)->second, QStringLiteral("on"));
        on.value = QStringLiteral("0");
        // An off switch does have a result, whose text is empty. That differs from the list
        // without options below, where there is no result at all.
        QCOMPARE(corvale::settingValueText(on)->second, QString());
        // The switch's own rule: "yes" is no on-word, but the second of two options is on.
        on.value = QStringLiteral("yes");
        QCOMPARE(corvale::settingValueText(on)->second, QString());
        on.options = {{QStringLiteral("no"), std::nullopt}, {QStringLiteral("yes"), std::nullopt}};
        QCOMPARE(corvale::settingValueText(on)->second, QStringLiteral("on"));
        bluos::Setting list;
        list.settingClass = bluos::SettingClass::List;
        QVERIFY(!corvale::settingValueText(list));
        // Without a value, the option the row shows as chosen.
        list.options = {{QStringLiteral("lo"), QStringLiteral("Low")}, {QStringLiteral("hi"), std::nullopt}};
        QCOMPARE(corvale::settingValueText(list)->second, QStringLiteral("Low"));
        // This option has no display name, so its raw value is shown instead.
        list.value = QStringLiteral("hi");
        QCOMPARE(corvale::settingValueText(list)->second, QStringLiteral("hi"));
        bluos::Setting text;
        text.settingClass = bluos::SettingClass::Text;
        QCOMPARE(corvale::settingValueText(text)->second, QString());
    }

    // The page's fingerprint reads every field of its rows: a change to any one of them, the
    // place numbers and the icon included, makes the page post again.
    void rowsPageFingerprintFollowsEveryField()
    {
        // The other fields keep their defaults. An edit below proves something just when it moves
        // its field away from the value set here or from that default.
        SettingItem base;
        base.rowId = 3;
        base.label = QStringLiteral("Bass");
        base.kind = QStringLiteral("range");
        const quint64 shown = rowsPageFingerprint(QStringLiteral("Audio"), 1, {base});
        // Equal input must give an equal fingerprint; without this check, a function that returned
        // a new number on each call would pass all the comparisons below.
        QCOMPARE(rowsPageFingerprint(QStringLiteral("Audio"), 1, {base}), shown);
        // One edit per entry, so a failure points at a single field. The list is written by hand:
        // a field added to SettingItem is covered once it gets an entry here.
        const QList<std::function<void(SettingItem &)>> edits{
            [](SettingItem &r) { r.options = {QStringLiteral("a")}; },
            [](SettingItem &r) { r.kind = QStringLiteral("dual-range"); },
            [](SettingItem &r) { r.detail = QStringLiteral("x"); },
            [](SettingItem &r) { r.valueText = QStringLiteral("x"); },
            [](SettingItem &r) { r.note = QStringLiteral("dB"); },
            [](SettingItem &r) { r.icon = kindIcon(7); },
            [](SettingItem &r) { r.hasIcon = true; },
            [](SettingItem &r) { r.rowId = 4; },
            [](SettingItem &r) { r.value = -0.0; }, // bit for bit: -0 is not 0
            [](SettingItem &r) { r.upperValue = 1; },
            [](SettingItem &r) { r.step = 0.5; },
            [](SettingItem &r) { r.chosen = 1; },
            [](SettingItem &r) { r.pressable = true; },
            [](SettingItem &r) { r.enabled = false; },
            [](SettingItem &r) { r.enterApplies = true; },
        };
        for (qsizetype i = 0; i < edits.size(); ++i) {
            // A fresh copy for each edit keeps earlier edits from hiding a field that the
            // fingerprint does not read.
            SettingItem changed = base;
            edits.at(i)(changed);
            QVERIFY2(rowsPageFingerprint(QStringLiteral("Audio"), 1, {changed}) != shown,
                     qPrintable(QString::number(i)));
        }
        QVERIFY(rowsPageFingerprint(QStringLiteral("Audio"), 2, {base}) != shown); // the edit serial
        // The same row twice must differ from the row once, so the number of rows counts as well
        // as their content.
        QVERIFY(rowsPageFingerprint(QStringLiteral("Audio"), 1, {base, base}) != shown);
    }

    void helpAndDetails()
    {
        // With a null status there is no player to describe, and the text stops after the
        // program's own version.
        QCOMPARE(aboutVersionText(nullptr), QStringLiteral("Corvale 0.3.0"));
        bluos::SyncStatus sync;
        sync.model = QStringLiteral("P230");
        // modelName is not set yet, so the model code "P230" is used, and the missing version
        // becomes "?". Once modelName is set below, it wins over the code.
        QCOMPARE(aboutVersionText(&sync), QStringLiteral("Corvale 0.3.0 · P230 on BluOS ?"));
        sync.modelName = QStringLiteral("PULSE 2i");
        sync.version = QStringLiteral("4.2.10");
        const QList<SettingItem> help = helpRows(&sync, rowIcons);
        QCOMPARE(help.size(), 5);
        QCOMPARE(help.at(1).label, QStringLiteral("Upgrade Check"));
        QCOMPARE(help.at(1).rowId, 1);
        QCOMPARE(help.at(3).detail, QStringLiteral("Corvale 0.3.0 · PULSE 2i on BluOS 4.2.10"));
        QCOMPARE(help.at(4).rowId, -1);

        const QList<bluos::DetailLine> lines{{QStringLiteral("Version"), QStringLiteral("4.2.12")}};
        // The flag decides whether the install row follows the detail lines. That row is
        // recognised by the constant installUpdateRowId, so code that handles a press should
        // compare with the constant and not with a position.
        const QList<SettingItem> other = detailsRows(lines, false, rowIcons);
        QCOMPARE(other.size(), 1);
        QCOMPARE(other.at(0).detail, QStringLiteral("4.2.12"));
        const QList<SettingItem> chosen = detailsRows(lines, true, rowIcons);
        QCOMPARE(chosen.last().rowId, installUpdateRowId);
        QCOMPARE(chosen.last().label, QStringLiteral("Install update"));
    }

    void rowsPagePosting()
    {
        AppWindow window;
        ViewPoster poster(&window);
        // The tester watches the model during every post below and reports signals or indexes that
        // break the item model contract. The spies are attached before the first post, so their
        // counts are running totals for the whole test.
        QAbstractItemModelTester tester(&window.settingRows());
        QSignalSpy resets(&window.settingRows(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(&window.settingRows(), &QAbstractItemModel::dataChanged);

        // An empty page on a window that never held rows changes nothing.
        poster.postRowsPage(QStringLiteral("Empty"), {}, 0);
        settle();
        // Opening is separate from replacing: the pane opens although there are no rows, the page
        // serial stays 0 and the model is not reset.
        QCOMPARE(window.pageSerial(), 0);
        QVERIFY(window.settingsOpen());
        QCOMPARE(resets.count(), 0);

        SettingItem volume;
        volume.rowId = 0;
        volume.label = QStringLiteral("Volume limit");
        volume.kind = QStringLiteral("range");
        volume.value = 0.5f;
        SettingItem sw;
        sw.rowId = 1;
        sw.label = QStringLiteral("Autoplay");
        sw.kind = QStringLiteral("boolean");
        QList<SettingItem> rows{volume, sw};

        poster.postRowsPage(QStringLiteral("Audio"), rows, 1); // a new page: replaced
        settle();
        QCOMPARE(window.settingRows().count(), 2);
        QCOMPARE(window.pageSerial(), 1);
        QCOMPARE(resets.count(), 1);
        // Two serials with different meanings. pageSerial counts page replacements, while
        // settingsOpenSerial repeats the edit serial passed with the post. Both are 1 here; after
        // the post with edit serial 2 below, they are 1 and 2.
        QCOMPARE(poster.settingsOpenSerial(), 1u);
        QCOMPARE(window.pageTitle(), QStringLiteral("Audio"));

        // The same page again: only re-opened.
        window.setSettingsTyping(true);
        // settingsTyping was set by hand as a probe. A replaced page clears it, so finding it
        // still true shows that the user's keyboard focus survived the post.
        poster.postRowsPage(QStringLiteral("Audio"), rows, 1);
        settle();
        QCOMPARE(window.pageSerial(), 1);
        QVERIFY(window.settingsTyping());

        // A detail text alone changes in place.
        rows[1].detail = QStringLiteral("Starts playing on power-up");
        poster.postRowsPage(QStringLiteral("Audio"), rows, 1);
        settle();
        QCOMPARE(window.pageSerial(), 1);
        QCOMPARE(resets.count(), 1);
        // A single dataChanged and no reset: the view keeps its row items, and the typing flag
        // stays as it was.
        QCOMPARE(changes.count(), 1);
        QVERIFY(window.settingsTyping());
        QCOMPARE(window.settingRows().at(1).detail, QStringLiteral("Starts playing on power-up"));

        // A switch that flipped is the program's answer: one change of its row, no reset, and
        // the controls show the rows' values again; the field that has the keyboard keeps it.
        QSignalSpy restated(&window.settingRows(), &ListModelBase::restated);
        rows[1].on = true;
        poster.postRowsPage(QStringLiteral("Audio"), rows, 1);
        settle();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(changes.count(), 2);
        // The first argument of dataChanged is the top left index. Row 1 is the Autoplay switch,
        // so the volume row was left alone.
        QCOMPARE(changes.last().at(0).toModelIndex().row(), 1);
        QCOMPARE(restated.count(), 1);
        QCOMPARE(window.pageSerial(), 1);
        QVERIFY(window.settingsTyping());
        QVERIFY(window.settingRows().at(1).on);

        // An edit elsewhere moved the edit serial on: an answer even with the same controls.
        rows[0].label = QStringLiteral("Maximum volume");
        poster.postRowsPage(QStringLiteral("Audio"), rows, 2);
        settle();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(restated.count(), 2);
        QCOMPARE(window.pageSerial(), 1);
        QCOMPARE(poster.settingsOpenSerial(), 2u);

        // Another page replaces the rows and starts its controls anew.
        poster.postRowsPage(QStringLiteral("Network"), rows, 3);
        settle();
        // The rows are the same list as before, so the new title and serial are what make this a
        // different page. The replacement raises pageSerial to 2 and drops the typing flag.
        QCOMPARE(resets.count(), 2);
        QCOMPARE(window.pageSerial(), 2);
        QVERIFY(!window.settingsTyping());
        QCOMPARE(poster.settingsOpenSerial(), 3u);

        poster.postCloseRowsPage();
        settle();
        QVERIFY(!window.settingsOpen());
    }

    void paneFlagsAndCustomise()
    {
        AppWindow window;
        ViewPoster poster(&window);
        // All the panes are opened by hand, so each closing below must come from the poster.
        window.setStationsOpen(true);
        window.setSettingsOpen(true);
        window.setAlarmEditorOpen(true);
        window.setSettingsTyping(true);
        poster.postPaneFlags(false, false);
        settle();
        // The panes a publish leaves out close at its end, not at its start.
        QVERIFY(window.stationsOpen() && window.settingsOpen() && window.alarmEditorOpen());
        // Posted between the two flag calls, the rows page counts as part of this publish and
        // stays open with its typing flag. The stations and the alarm editor were not posted in
        // between, so the end call closes them.
        poster.postRowsPage(QStringLiteral("Audio"), {}, 0);
        poster.postPaneFlagsEnd();
        settle();
        QVERIFY(window.settingsOpen() && window.settingsTyping());
        QVERIFY(!window.stationsOpen() && !window.alarmEditorOpen());
        // A publish with nothing between its two calls closes the rows page too, and typing ends
        // with it.
        poster.postPaneFlags(false, false);
        poster.postPaneFlagsEnd();
        settle();
        QVERIFY(!window.settingsOpen() && !window.settingsTyping());
        // The second argument is false, yet canGoBack comes out true: an open now-playing view is
        // by itself something to go back from.
        poster.postPaneFlags(true, false);
        poster.postPaneFlagsEnd();
        settle();
        QVERIFY(window.nowPlayingOpen() && window.canGoBack());

        poster.postCustomise(QStringLiteral("Customize Home"),
                             {QStringLiteral("Recently played"), QStringLiteral("Radio")});
        settle();
        QCOMPARE(window.customiseTitle(), QStringLiteral("Customize Home"));
        QCOMPARE(window.customiseRows().count(), 2);
        QCOMPARE(window.customiseRows().at(1).text, QStringLiteral("Radio"));
    }

    void jumpLetters()
    {
        // Entries other than "#" and a single plain letter turn into "*", and neighbouring stars
        // merge. É and Ω give one star; "ab" gives a second, because B stands between them.
        QCOMPARE(collapsedJumpLetters({"#", "A", "É", "Ω", "B", "ab"}), (QStringList{"#", "A", "*", "B", "*"}));
        AppWindow window;
        ViewPoster poster(&window);
        // The result says whether the letters differ from those last posted. It is known at once,
        // before settle(), so a caller can use it to decide whether to bump the serial.
        QVERIFY(poster.postJumpLetters({"A", "B", "C"}));
        QVERIFY(!poster.postJumpLetters({"A", "B", "C"}));
        QVERIFY(poster.postJumpLetters({"A", "B"}));
        poster.bumpJumpSerial();
        settle();
        QCOMPARE(window.jumpLetters().count(), 2);
        QCOMPARE(window.jumpSerial(), 1);
    }

    void letterIndex_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("headed");
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QList<int>>("firstPositions");
        // 39 rows get no index although they have three letters; the cases below use 40 rows.
        QTest::newRow("short list") << sortedTitles("ABC", 39) << false << QStringList{} << QList<int>{};
        QTest::newRow("sorted ABCD") << sortedTitles("ABCD", 40) << false << QStringList{"A", "B", "C", "D"}
                                     << QList<int>{0, 10, 20, 30};
        // With a heading, every position moves down by one, so B starts at 11 instead of 10. The
        // positions are places in the shown list, not indexes into the titles.
        QTest::newRow("headed") << sortedTitles("ABCD", 40) << true << QStringList{"A", "B", "C", "D"}
                                << QList<int>{1, 11, 21, 31};
        QTest::newRow("two letters only") << sortedTitles("AB", 40) << false << QStringList{} << QList<int>{};
        QStringList nearly = sortedTitles("ABCD", 40);
        nearly.move(0, 39); // one A row at the end: sorted back into place
        QTest::newRow("nearly sorted") << nearly << false << QStringList{"A", "B", "C", "D"}
                                       << QList<int>{0, 10, 20, 30};
        // i * 7 % 5 runs 0, 2, 4, 1, 3, so the titles go A, C, E, B, D and start over. No two
        // neighbours share a letter, which is too far from sorted for an index.
        QStringList shuffled;
        for (int i = 0; i < 40; ++i)
            shuffled.append(QString(QChar(u'A' + (i * 7) % 5)) + QStringLiteral(" %1").arg(i));
        QTest::newRow("unsorted") << shuffled << false << QStringList{} << QList<int>{};
    }
    void letterIndex()
    {
        QFETCH(QStringList, titles);
        QFETCH(bool, headed);
        QFETCH(QStringList, letters);
        QFETCH(QList<int>, firstPositions);
        const LetterIndex index = corvale::letterIndex(titled(titles), headed);
        QStringList gotLetters;
        QList<int> gotPositions;
        for (const LetterEntry &e : index.entries) {
            gotLetters.append(e.letter);
            // The first position is where a jump to the letter lands. Reading it relies on each
            // entry having at least one position.
            gotPositions.append(e.positions.first());
        }
        QCOMPARE(gotLetters, letters);
        QCOMPARE(gotPositions, firstPositions);
        // The order covers every title even when there are no entries, so the list can be drawn
        // from it in each case.
        QCOMPARE(index.order.size(), titles.size());
    }

    void letterIndexOrderAndSkippedRows()
    {
        QStringList nearly = sortedTitles("ABCD", 40);
        nearly.move(0, 39);
        const LetterIndex sorted = corvale::letterIndex(titled(nearly), false);
        // The A row moved to the end joins the other A rows, after them (equal letters keep
        // their order), before the first B.
        QCOMPARE(sorted.order.at(8), 8);
        // order maps a shown place to a source row. After the move, source rows 0 to 8 and 39 are
        // A and the B block starts at 9, so place 9 shows row 39 and place 10 shows row 9.
        QCOMPARE(sorted.order.at(9), 39);
        QCOMPARE(sorted.order.at(10), 9);

        // A row that the letter rules skip turns sorting off but not the index.
        QList<LetterRow> rows = titled(nearly);
        // Row 5 lies inside the A block, so it does not split the block into two runs; the row at
        // the end is what makes the second one.
        rows[5].noLetter = true;
        const LetterIndex unsorted = corvale::letterIndex(rows, false);
        QCOMPARE(unsorted.order.first(), 0);
        // Unsorted, the last A is a second run of A: one repeat in five runs is still an index.
        QCOMPARE(unsorted.entries.first().positions, (QList<int>{0, 39}));
        QList<LetterRow> clean = titled(sortedTitles("ABCD", 40));
        // The skipped row is the first A this time. The list is in order already, so the index
        // simply starts A at the next row, 1.
        clean[0].noLetter = true;
        const LetterIndex skipping = corvale::letterIndex(clean, false);
        QCOMPARE(skipping.entries.first().positions.first(), 1);
    }
};

// Runs the slots under a QCoreApplication, so the tests need no display; windows here are plain
// objects whose properties and models are read directly.
QTEST_GUILESS_MAIN(TestPublishPages)
#include "tst_publish_pages.moc"
