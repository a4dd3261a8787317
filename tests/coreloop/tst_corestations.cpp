// My Stations through the command loop, kept in a real stations file in a temporary folder and
// read back by a fresh start.
#include "harness.h"

#include "corvale/store/stations.h"
#include "corvale/store/store.h"

#include <QTemporaryDir>

using namespace coretest;
using corvale::Command;
using corvale::CustomStation;
using corvale::PageKind;

namespace {
// One start of the program over a given folder. The member order matters: files is built before
// core, which is handed its address, and is destroyed after it.
struct StationsRun {
    corvale::StoredFiles files;
    Core core;
    explicit StationsRun(const QString &folder, corvale::StoreOptions options)
        : files(folder, options), core(fastTimings(), &files)
    {}
    const PageKind::Stations *page() const { return core.context->state.page.as<PageKind::Stations>(); }
    // An empty list can mean either no stations or another page on show; tests that need to tell
    // them apart check page() as well.
    QList<CustomStation> shown() const { return page() ? page()->stations : QList<CustomStation>{}; }
};
} // namespace

class TestCoreStations : public QObject {
    Q_OBJECT
private slots:
    void addStation_data();
    void addStation();
    void fullListTakesNoMore();
    void editsReachTheFile();
    void nothingOnAnotherPage();
};

void TestCoreStations::addStation_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("toast"); // empty: none
    QTest::addColumn<int>("count"); // stations afterwards, one held before

    const QString needsHttp = QStringLiteral("A station needs an http or https address");
    // A blank address is passed over without a toast, unlike the malformed ones below.
    QTest::newRow("only spaces") << "   " << QString() << 1;
    QTest::newRow("another scheme") << "ftp://radio.example/live" << needsHttp << 1;
    QTest::newRow("nothing after the slashes") << "http://" << needsHttp << 1;
    QTest::newRow("a third slash") << "http:///live" << needsHttp << 1;
    QTest::newRow("a space inside") << "http://radio.example/my live" << needsHttp << 1;
    // The scheme is matched without regard to case, so this one is added and the count becomes 2.
    QTest::newRow("capital scheme") << "HTTPS://radio.example/jazz" << QString() << 2;
    // The address is trimmed before it is compared, and it alone decides: the station is sent as
    // "Jazz" while the one held is "First".
    QTest::newRow("already here") << "  http://radio.example/first  "
                                  << "That station is already here" << 1;
}

void TestCoreStations::addStation()
{
    QFETCH(QString, address);
    QFETCH(QString, toast);
    QFETCH(int, count);
    QTemporaryDir folder;
    StationsRun run(folder.path(), quickSaves());
    run.core.send(Command::OpenStations{});
    run.core.send(Command::AddStation{QStringLiteral("First"), QStringLiteral("http://radio.example/first")});
    // Makes sure the first station is held before the address under test is sent, since each row's
    // count builds on it.
    QTRY_COMPARE(run.shown().size(), qsizetype(1));
    run.core.send(Command::AddStation{QStringLiteral("Jazz"), address});
    run.core.send(Command::SaveStations{});
    // The loop has served them: each station is judged as it is served.
    run.core.flush();
    // Compared once after the flush and not polled: a row that expects 1 would match at once,
    // before its station had been judged.
    QCOMPARE(run.shown().size(), qsizetype(count));
    QCOMPARE(run.core.publisher->toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
}

void TestCoreStations::fullListTakesNoMore()
{
    QTemporaryDir folder;
    StationsRun run(folder.path(), quickSaves());
    run.core.send(Command::OpenStations{});
    // Sends addresses 0 to 128. The first 128 fill the list, so the last one kept ends in 127 and
    // only number 128 is refused, with a single toast.
    for (int i = 0; i < 129; ++i)
        run.core.send(
            Command::AddStation{QStringLiteral("S%1").arg(i), QStringLiteral("http://radio.example/%1").arg(i)});
    run.core.send(Command::SaveStations{});
    run.core.flush();
    QCOMPARE(run.shown().size(), qsizetype(128));
    QCOMPARE(run.shown().last().url, QStringLiteral("http://radio.example/127"));
    // The refused one is not refused without a word.
    QCOMPARE(run.core.publisher->toasts,
             QStringList{QStringLiteral("My Stations holds 128 stations at most — remove one to add another")});
}

void TestCoreStations::editsReachTheFile()
{
    QTemporaryDir folder;
    {
        StationsRun run(folder.path(), quickSaves());
        run.core.send(Command::OpenStations{});
        for (const char *name : {"a", "b", "c"})
            run.core.send(Command::AddStation{QString::fromLatin1(name),
                                              QStringLiteral("http://radio.example/") + QString::fromLatin1(name)});
        // The list goes from a, b, c to a, Bee, c here, then to Bee, c, a by the move from 0 to 2,
        // so the removal of row 0 takes Bee and leaves c, a. The name is trimmed of spaces and
        // tabs, as the toast shows.
        run.core.send(Command::RenameStation{1, QStringLiteral("  Bee\t ")});
        run.core.send(Command::MoveStation{0, 2});
        run.core.send(Command::MoveStation{1, 1}); // the same row: nothing
        run.core.send(Command::MoveStation{0, 9}); // out of range: nothing
        run.core.send(Command::ToggleStationEditing{});
        run.core.send(Command::RemoveStation{0});
        run.core.send(Command::RemoveStation{5}); // out of range: nothing
        // Exactly one toast: the removal at row 5 adds none.
        QTRY_COMPARE(run.core.publisher->toasts, QStringList{"Removed Bee"});
        // Two stations are left, so editing stays on.
        QVERIFY(run.page()->editing);
        // Keeps the event loop running for a while before the block ends, so that a save still due
        // can be made while the run exists.
        QTest::qWait(100);
    }
    corvale::StoredFiles again(folder.path(), quickSaves());
    const QList<CustomStation> kept = corvale::loadStations(again.stations());
    QCOMPARE(kept,
             (QList<CustomStation>{{QStringLiteral("c"), QStringLiteral("http://radio.example/c")},
                                   {QStringLiteral("a"), QStringLiteral("http://radio.example/a")}}));

    // Removing the last ones turns editing off; a station without a name is told by its address.
    StationsRun run(folder.path(), quickSaves());
    run.core.send(Command::OpenStations{});
    run.core.send(Command::ToggleStationEditing{});
    // Trimming leaves this name empty, so the toast for row 0 falls back to the address of c.
    run.core.send(Command::RenameStation{0, QStringLiteral("   ")});
    run.core.send(Command::RemoveStation{0});
    // Row 0 again: once c is gone, a has moved up into its place.
    run.core.send(Command::RemoveStation{0});
    QTRY_COMPARE(run.core.publisher->toasts, (QStringList{"Removed http://radio.example/c", "Removed a"}));
    QVERIFY(!run.page()->editing);
}

void TestCoreStations::nothingOnAnotherPage()
{
    QTemporaryDir folder;
    StationsRun run(folder.path(), quickSaves());
    // OpenStations is never sent in this run, so no stations page is on show. The address would
    // bring a toast on that page; the absence of one shows that the command is dropped before its
    // address is judged.
    run.core.send(Command::AddStation{QStringLiteral("x"), QStringLiteral("ftp://nope")});
    run.core.send(Command::RemoveStation{0});
    // Nothing is expected to change, so there is nothing to poll for and the test simply gives the
    // commands time to be served.
    QTest::qWait(100);
    QVERIFY(!run.page());
    QVERIFY(run.core.publisher->toasts.isEmpty());
    QVERIFY(corvale::loadStations(run.files.stations()).isEmpty());
}

QTEST_GUILESS_MAIN(TestCoreStations)
#include "tst_corestations.moc"
