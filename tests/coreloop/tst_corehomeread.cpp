// The first reads of a newly chosen player (its configuration, its sources, its home screen)
// against a fake player that holds one of those replies: a page the user opens meanwhile stays
// open when they land, and the home screen waits on the Browse page's stack; with nothing opened
// meanwhile the home screen is shown as soon as it is read.
#include "browse/browse_harness.h"

#include "corvale/browse/menu_tasks.h"

using namespace browsetest;
using corvale::Command;
using corvale::PageKind;
using corvale::PlayerAddress;

namespace {
QByteArray sample(const QString &name)
{
    QByteArray document = fakeplayer::FakePlayer::sample(name);
    if (document.isEmpty())
        qFatal("no sample %s", qPrintable(name));
    return document;
}

// The route of a sample screen or document, answered only at FakePlayer::release().
void holdSample(fakeplayer::FakePlayer &fake, const QByteArray &path, const QString &file)
{
    fakeplayer::Reply reply = fakeplayer::Reply::xml(sample(file));
    reply.hold = true;
    fake.route("GET", path, reply);
}

std::size_t indexOf(PageKind page)
{
    return page.index();
}

// The fake's reads that choosing it starts are over: no request but the polls for a while.
void quietFor(BrowseCore &core, std::chrono::milliseconds span)
{
    for (qsizetype seen = -1; seen != core.asked().size();) {
        seen = core.asked().size();
        QTest::qWait(int(span.count()));
    }
}
} // namespace

class TestCoreHomeRead : public QObject {
    Q_OBJECT
private slots:
    void pageOpenedMeanwhileStays_data();
    void pageOpenedMeanwhileStays();
    void chosenPlayersHomeShows_data();
    void chosenPlayersHomeShows();
    void wayBackNotTakenFromAPageOpenedDuringTheRead();
};

void TestCoreHomeRead::pageOpenedMeanwhileStays_data()
{
    QTest::addColumn<QByteArray>("held"); // the read on its way while the page is opened
    QTest::addColumn<QString>("file");
    QTest::addColumn<Command>("open");
    QTest::addColumn<std::size_t>("page");

    const std::size_t settings = indexOf(PageKind::Settings{});
    const std::size_t stations = indexOf(PageKind::Stations{});
    const std::size_t help = indexOf(PageKind::Help{});
    const std::size_t alarms = indexOf(PageKind::Alarms{});
    const Command openSettings = Command::OpenSettings{std::nullopt, corvale::SettingsOpen::Root{}};
    const QByteArray home = "/ui/Home";
    const QByteArray configuration = "/ui/Configuration";
    // Settings and alarms come up only after a read of their own; the others at once.
    QTest::newRow("settings, home on its way") << home << "Home.xml" << openSettings << settings;
    QTest::newRow("my stations, home on its way") << home << "Home.xml" << Command(Command::OpenStations{}) << stations;
    QTest::newRow("help, home on its way") << home << "Home.xml" << Command(Command::OpenHelp{}) << help;
    QTest::newRow("settings, configuration on its way")
        << configuration << "Configuration.xml" << openSettings << settings;
    QTest::newRow("my stations, configuration on its way")
        << configuration << "Configuration.xml" << Command(Command::OpenStations{}) << stations;
    // The alarms command names its player, which the row cannot know yet: sent in the test.
    QTest::newRow("alarms, home on its way") << home << "Home.xml" << Command() << alarms;
}

void TestCoreHomeRead::pageOpenedMeanwhileStays()
{
    QFETCH(QByteArray, held);
    QFETCH(QString, file);
    QFETCH(Command, open);
    QFETCH(std::size_t, page);

    BrowseCore core;
    holdSample(core.fake.player, held, file);
    corvale::adoptPlayer(core.context, core.player());
    QTRY_COMPARE(core.context->selected, std::optional<PlayerAddress>(core.player()));
    QTRY_VERIFY(core.fake.player.heldCount() >= 1);
    QVERIFY(core.state().page.is<PageKind::Browse>());

    if (page == indexOf(PageKind::Alarms{}))
        core.send(Command::OpenAlarms{core.player()});
    else
        core.send(open);
    QTRY_COMPARE(core.state().page.index(), page);
    // The first status answer starts a second round of the same reads; it is held as well.
    QTRY_VERIFY(core.answering(core.player()));
    QTest::qWait(100);
    const quint64 serial = core.state().pageSerial;
    const int pagesPublished = core.publisher->page;

    core.fake.player.release();
    QTRY_COMPARE(core.topPath(), QStringLiteral("/ui/Home"));
    // Replies held by a later round go out too, until nothing more is asked for.
    for (int round = 0; round < 20 && core.fake.player.heldCount() > 0; ++round) {
        core.fake.player.release();
        QTest::qWait(50);
    }
    quietFor(core, 100ms);

    QCOMPARE(core.state().page.index(), page);
    QCOMPARE(core.state().pageSerial, serial);
    QCOMPARE(core.publisher->page, pagesPublished);
    // The home screen waits below the page; nothing brings the Browse page back later.
    QCOMPARE(core.state().screensPlayer, std::optional<PlayerAddress>(core.player()));
    QCOMPARE(core.state().configPlayer, std::optional<PlayerAddress>(core.player()));
    QCOMPARE(core.state().screenStack.size(), qsizetype(1));
    QVERIFY(!core.state().browseReturn.armed);
    core.send(Command::RefreshSources{});
    core.send(Command::SourcesChanged{core.player()});
    quietFor(core, 100ms);
    QCOMPARE(core.state().page.index(), page);
    QCOMPARE(core.state().pageSerial, serial);
}

void TestCoreHomeRead::chosenPlayersHomeShows_data()
{
    QTest::addColumn<bool>("held"); // the new player's home screen is held until the test lets it go

    QTest::newRow("home read at once") << false;
    QTest::newRow("home read slowly") << true;
}

void TestCoreHomeRead::chosenPlayersHomeShows()
{
    QFETCH(bool, held);

    BrowseCore core;
    QVERIFY(core.adopt());
    Fake other(QStringLiteral("Den"), QStringLiteral("90:56:82:4B:11:08"));
    other.player.serveSamples();
    other.player.route("GET", "/SyncStatus",
                       fakeplayer::Reply::xml(syncStatusXml(QStringLiteral("1"), QStringLiteral("Den"),
                                                            QStringLiteral("90:56:82:4B:11:08"))));
    other.player.setStatus(statusXml(QStringLiteral("a"), QStringLiteral("pause")), "a");
    if (held)
        holdSample(other.player, "/ui/Home", QStringLiteral("Home.xml"));
    corvale::adoptPlayer(core.context, other.address());
    QTRY_VERIFY(core.answering(other.address()));

    // A page of the first player is open when the other player is chosen, and nothing is
    // opened after: the chosen player's home screen replaces it.
    core.send(Command::OpenStations{});
    QTRY_VERIFY(core.state().page.is<PageKind::Stations>());
    core.send(Command::SelectPlayer{other.address()});
    // The window's publisher asks for the new player's sources on a choice; this one only records.
    QTRY_COMPARE(core.publisher->selections.size(), qsizetype(1));
    core.send(Command::RefreshSources{});
    if (held) {
        QTRY_VERIFY(other.player.heldCount() >= 1);
        QTest::qWait(100);
        QVERIFY(core.state().page.is<PageKind::Stations>());
        other.player.release();
    }
    QTRY_VERIFY(core.state().page.is<PageKind::Browse>());
    QTRY_COMPARE(core.state().screensPlayer, std::optional<PlayerAddress>(other.address()));
    QTRY_COMPARE(core.topPath(), QStringLiteral("/ui/Home"));
    QCOMPARE(core.state().screenStack.size(), qsizetype(1));
}

void TestCoreHomeRead::wayBackNotTakenFromAPageOpenedDuringTheRead()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    holdSample(core.fake.player, "/ui/Configuration", QStringLiteral("Configuration.xml"));
    const bluos::PlayerClient client = *corvale::playerClient(*core.context, core.player());
    auto read = corvale::browse::readSources(core.context, client, core.player(), core.context->selectionEpoch,
                                             ++core.state().sourcesGeneration, false);
    QTRY_COMPARE(core.fake.player.heldCount(), 1);
    // The user opens a page while the configuration is read, and a quiet home screen lands under
    // it, arming the way back for that page.
    core.state().setPage(PageKind::Help{});
    core.state().browseReturn = {true, core.state().listSerial, core.context->selectionEpoch, core.state().pageSerial};
    const quint64 serial = core.state().pageSerial;
    core.fake.player.release();
    QVERIFY(core.run(std::move(read)));
    QCOMPARE(core.asked(), (QList<QByteArray>{"/ui/Configuration", "/ui/Sources"}));
    QVERIFY(core.state().page.is<PageKind::Help>());
    QCOMPARE(core.state().pageSerial, serial);
}

QTEST_GUILESS_MAIN(TestCoreHomeRead)
#include "tst_corehomeread.moc"
