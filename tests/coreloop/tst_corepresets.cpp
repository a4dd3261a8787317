// Presets and playing items against a fake player serving its samples: a station of the
// stations page played on the chosen player, an item link whose reply may ask a question, a
// preset renamed on the preset editor, and a new preset order sent from the customise page.
#include "browse/browse_harness.h"

#include "corvale/settings/presets.h"

using namespace browsetest;
using corvale::Command;
using corvale::PageKind;
using corvale::PlayerAddress;

namespace {
// The stations page holding a named station and one known only by its address.
void showStations(Core &core)
{
    // Rows follow the order of adding here: row 0 is the station without a name, row 1 is
    // Paradise. The tests below pick stations by these numbers, so swapping the two commands would
    // break their expected requests and toasts.
    core.send(Command::OpenStations{});
    core.send(Command::AddStation{QString(), QStringLiteral("http://radio.example/jazz")});
    core.send(Command::AddStation{QStringLiteral("Paradise"), QStringLiteral("http://radio.example/rp")});
    // Commands take effect later, so this waits for their result. The page kind is tested first
    // because the station list can only be read through the pointer while that page is shown.
    QTRY_VERIFY(core.context->state.page.is<PageKind::Stations>()
                && core.context->state.page.as<PageKind::Stations>()->stations.size() == 2);
}

// A renamed or reordered preset list is shown again: the shown screen is read once more, and
// the task ends when that read has.
void shownPageReadAgain(BrowseCore &core)
{
    // The count is absolute, so it passes only if no read of this path was on the fake's record
    // before the action under test.
    QTRY_COMPARE(core.fake.player.requests("/ui/Home").size(), qsizetype(1));
    // The request arriving does not mean its reply has been handled. The pause lets that finish
    // before the caller's core is destroyed.
    QTest::qWait(100);
}

// A reply body that puts a question instead of reporting a playing state. The ampersand in the URI
// is escaped because the link sits in an XML attribute.
QByteArray dialogXml()
{
    return "<dialog title=\"Switch input?\" body=\"The TV input stops.\"><button text=\"Cancel\"/>"
           "<button text=\"Switch\"><action type=\"player-link\" "
           "URI=\"/Play?url=x&amp;confirm=1\"/></button></dialog>\n";
}
} // namespace

// Each data row builds its own core and fake player, so requests, toasts and page changes never
// carry over from one row to the next.
class TestCorePresets : public QObject {
    Q_OBJECT
private slots:
    void playStation_data();
    void playStation();
    void playStationWithNobodyChosen();
    void playItem_data();
    void playItem();
    void renamePreset_data();
    void renamePreset();
    void presetOrder_data();
    void presetOrder();
};

// The row numbers index the list made by showStations, which makes 2 the first invalid one. The
// station address travels as a single query value, so its colon and slashes are expected
// percent-encoded.
void TestCorePresets::playStation_data()
{
    QTest::addColumn<quint64>("row");
    QTest::addColumn<int>("status"); // of the /Play reply
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("sent"); // empty: nothing
    QTest::addColumn<QString>("toast"); // empty: none; a trailing ':' compares the start
    QTest::addColumn<bool>("asks");

    QTest::newRow("named") << quint64(1) << 200 << QByteArray("<state>stream</state>")
                           << QByteArray("/Play?url=http%3A%2F%2Fradio.example%2Frp") << "Playing Paradise" << false;
    QTest::newRow("unnamed: its address")
        << quint64(0) << 200 << QByteArray("<state>stream</state>")
        << QByteArray("/Play?url=http%3A%2F%2Fradio.example%2Fjazz") << "Playing http://radio.example/jazz" << false;
    QTest::newRow("the reply asks") << quint64(1) << 200 << dialogXml()
                                    << QByteArray("/Play?url=http%3A%2F%2Fradio.example%2Frp") << QString() << true;
    QTest::newRow("the player refuses") << quint64(1) << 500 << QByteArray("no")
                                        << QByteArray("/Play?url=http%3A%2F%2Fradio.example%2Frp")
                                        << "could not play it:" << false;
    QTest::newRow("the row after the last")
        << quint64(2) << 200 << QByteArray("<state>stream</state>") << QByteArray() << QString() << false;
}

// A status of 200 serves the reply as XML and any other status serves it as plain text. The route
// is set before the player is adopted, so it is in place for the first play request.
void TestCorePresets::playStation()
{
    QFETCH(quint64, row);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, sent);
    QFETCH(QString, toast);
    QFETCH(bool, asks);
    BrowseCore core;
    core.fake.player.route("GET", "/Play",
                           status == 200 ? fakeplayer::Reply::xml(reply) : fakeplayer::Reply::text(status, reply));
    QVERIFY(core.adopt());
    showStations(core);
    // Drops whatever the setup announced, since the checks below count toasts exactly.
    core.publisher->toasts.clear();
    const int questions = core.publisher->questions;
    core.send(Command::PlayStation{row});
    if (sent.isEmpty()) {
        // Nothing happening cannot be waited for, so a fixed pause gives an unwanted request time
        // to show up.
        QTest::qWait(150);
        QCOMPARE(core.fake.player.requests("/Play").size(), qsizetype(0));
        QVERIFY(core.publisher->toasts.isEmpty());
        return;
    }
    QTRY_COMPARE(core.fake.player.requests("/Play").size(), qsizetype(1));
    QCOMPARE(core.fake.player.requests("/Play").first().target, sent);
    if (asks) {
        QTRY_COMPARE(core.publisher->questions, questions + 1);
        QCOMPARE(core.state().question->title, std::optional(QStringLiteral("Switch input?")));
        // The question is kept with the player that asked it.
        QCOMPARE(core.state().questionPlayer, std::optional(core.player()));
        QVERIFY(core.publisher->toasts.isEmpty());
        return;
    }
    QTRY_COMPARE(core.publisher->toasts.size(), qsizetype(1));
    // The text after the colon is not fixed, but there must be some: "could not play it:" has 18
    // characters, so with the space the toast needs at least 20.
    if (toast.endsWith(u':'))
        QVERIFY2(core.publisher->toasts.first().startsWith(toast + u' ')
                     && core.publisher->toasts.first().size() > toast.size() + 1,
                 qPrintable(core.publisher->toasts.first()));
    else
        QCOMPARE(core.publisher->toasts.first(), toast);
}

// The plain core adopts no player, so the stations can be listed while nothing is there to play
// them.
void TestCorePresets::playStationWithNobodyChosen()
{
    Core core;
    showStations(core);
    core.publisher->toasts.clear();
    core.send(Command::PlayStation{0});
    QTRY_COMPARE(core.publisher->toasts, QStringList{"No player is selected"});
    // On any other page the same row does nothing.
    core.send(Command::GoBack{});
    // The second PlayStation must meet a different page, so leaving has to be complete before it
    // is sent.
    QTRY_VERIFY(!core.context->state.page.is<PageKind::Stations>());
    core.send(Command::PlayStation{0});
    QTest::qWait(100);
    // Still exactly one entry: the second command added no toast of its own.
    QCOMPARE(core.publisher->toasts, QStringList{"No player is selected"});
}

void TestCorePresets::playItem_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("toast"); // the start of it; empty: none

    QTest::newRow("plays quietly") << "/Add?playnow=1&service=Tidal&songid=5001" << false << QString();
    QTest::newRow("asks first") << "/ui/DeletePlaylist?service=Tidal&playlist=7" << true << QString();
    QTest::newRow("not there") << "/NoSuchThing" << false << "could not do that: ";
}

// Calls playItem directly instead of sending a command. The run has ended before the checks, so
// they compare at once without retrying. Adopting comes first because the player's client is
// dereferenced.
void TestCorePresets::playItem()
{
    QFETCH(QString, link);
    QFETCH(bool, asks);
    QFETCH(QString, toast);
    BrowseCore core;
    QVERIFY(core.adopt());
    const int questions = core.publisher->questions;
    QVERIFY(core.run(corvale::playItem(core.context, *corvale::playerClient(*core.context, core.player()), link,
                                       core.player(), core.context->selectionEpoch)));
    // One request even when a question results, because the question comes out of the reply to it.
    QCOMPARE(core.asked().size(), qsizetype(1));
    QCOMPARE(core.publisher->questions, questions + (asks ? 1 : 0));
    if (asks)
        QCOMPARE(core.state().question->title, std::optional(QStringLiteral("Remove the playlist?")));
    QCOMPARE(core.publisher->toasts.size(), qsizetype(toast.isEmpty() ? 0 : 1));
    if (!toast.isEmpty())
        QVERIFY2(core.publisher->toasts.first().startsWith(toast), qPrintable(core.publisher->toasts.first()));
}

// The typed name is trimmed, then encoded with a plus for the inner space. A name of spaces only
// leaves out the name parameter altogether rather than sending it empty.
void TestCorePresets::renamePreset_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("plays"); // empty: nothing
    QTest::addColumn<QByteArray>("sent"); // empty: nothing
    QTest::addColumn<QString>("toast");

    QTest::newRow("a new name") << " Late Jazz "
                                << "TuneIn:s34804" << QByteArray("/SetPreset?id=3&url=TuneIn%3As34804&name=Late+Jazz")
                                << "Preset renamed";
    QTest::newRow("no name: none sent") << "   "
                                        << "TuneIn:s34804" << QByteArray("/SetPreset?id=3&url=TuneIn%3As34804")
                                        << "Preset renamed";
    QTest::newRow("nothing to play") << "Late Jazz" << QString() << QByteArray()
                                     << "could not rename it: a preset needs something to play";
}

void TestCorePresets::renamePreset()
{
    QFETCH(QString, typed);
    QFETCH(QString, plays);
    QFETCH(QByteArray, sent);
    QFETCH(QString, toast);
    BrowseCore core;
    QVERIFY(core.adopt());
    // The editor is put straight into the state, for preset 3, whose number comes back as id=3 in
    // the request.
    core.state().setPage(PageKind::PresetEditor{core.player(), 3, QStringLiteral("Jazz 24"),
                                                plays.isEmpty() ? std::nullopt : std::optional(plays), std::nullopt});
    core.send(Command::ChangeSetting{0, corvale::SettingInput::Typed{typed}});
    // Success and refusal both end in a toast, so once it is there the stored requests can be
    // counted without waiting.
    QTRY_COMPARE(core.publisher->toasts, QStringList{toast});
    const QList<fakeplayer::Request> stored = core.fake.player.requests("/SetPreset");
    QCOMPARE(stored.size(), qsizetype(sent.isEmpty() ? 0 : 1));
    if (!sent.isEmpty()) {
        QCOMPARE(stored.first().target, sent);
        shownPageReadAgain(core);
    }
}

// The keys are the old numbers in their new order. Each is paired with the number at the same
// place in the sorted keys, and pairs that match are left out. For 3, 1, 2 the sorted keys are 1,
// 2, 3, giving 3 to 1, 1 to 2 and 2 to 3.
void TestCorePresets::presetOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("body"); // empty: nothing posted
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("pageStays");

    QTest::newRow("3, 1, 2") << QStringList{"3", "1", "2"}
                             << QByteArray("{\"prid\":7,\"ordering\":[{\"from\":3,\"to\":1},{\"from\":1,\"to\":2},"
                                           "{\"from\":2,\"to\":3}]}")
                             << "Presets reordered" << false;
    // "+1" reads as 1 and stays put. The sorted numbers are 1, 2, 4, so 4 goes to 2 and 2 goes to
    // 4, not to 3: gaps in the numbering are kept.
    QTest::newRow("a leading plus; only the moved") << QStringList{"+1", "4", "2"}
                                                    << QByteArray("{\"prid\":7,\"ordering\":[{\"from\":4,\"to\":2},"
                                                                  "{\"from\":2,\"to\":4}]}")
                                                    << "Presets reordered" << false;
    // Counts as success without a request: the toast is the same and the page is left.
    QTest::newRow("unchanged: nothing to send")
        << QStringList{"1", "2", "3"} << QByteArray() << "Presets reordered" << false;
    QTest::newRow("not a number") << QStringList{"1", "x2", "3"} << QByteArray() << "Could not work out the new order"
                                  << true;
    // 4294967296 is 2 to the power of 32, one more than the largest unsigned 32-bit number.
    QTest::newRow("past 32 bits") << QStringList{"1", "4294967296"} << QByteArray()
                                  << "Could not work out the new order" << true;
}

void TestCorePresets::presetOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, body);
    QFETCH(QString, toast);
    QFETCH(bool, pageStays);
    BrowseCore core;
    QVERIFY(core.adopt());
    PageKind::Customise page;
    page.player = core.player();
    page.screenId = QStringLiteral("presets");
    page.title = QStringLiteral("Reorder Presets");
    page.presetList = 7;
    // The entries are appended already rearranged, as they would stand when the user saves.
    for (const QString &key : keys)
        page.entries.append({key, QStringLiteral("Preset ") + key});
    core.state().setPage(page);
    core.send(Command::SaveSectionOrder{});
    QTRY_COMPARE(core.publisher->toasts, QStringList{toast});
    // Compared without retrying, so the page must have been left by the time the toast appears.
    QCOMPARE(core.state().page.is<PageKind::Customise>(), pageStays);
    const QList<fakeplayer::Request> posted = core.fake.player.requests("/Presets/edit");
    QCOMPARE(posted.size(), qsizetype(body.isEmpty() ? 0 : 1));
    if (!body.isEmpty()) {
        QCOMPARE(posted.first().method, QByteArray("POST"));
        // The list number 7 is expected twice, in the query here and as prid in the body.
        QCOMPARE(posted.first().target, QByteArray("/Presets/edit?prid=7"));
        QCOMPARE(posted.first().header("Content-Type"), std::optional(QByteArray("application/json")));
        QCOMPARE(posted.first().body, body);
    }
    // This also covers the unchanged order, which posts nothing yet still has the shown screen
    // read again.
    if (!pageStays)
        shownPageReadAgain(core);
}

// Runs the tests with an event loop but no GUI application. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestCorePresets)
#include "tst_corepresets.moc"
