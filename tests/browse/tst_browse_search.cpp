// Search through the command loop against the fake player: a burst of typing costs one
// request after the quiet time, results replace results, an emptied field closes them, and a
// search on another player's screens or after another choice goes nowhere.
#include "browse_harness.h"

#include "corvale/browse/screen_tasks.h"

using namespace browsetest;
using corvale::Command;
using corvale::browse::OpenMode;

namespace {

const QByteArray resultsOf = "/ui/Search?service=Tidal&expr=";

// Sends the texts as a burst, `gap` apart, and waits past the quiet time of the last.
void type(BrowseCore &core, const QStringList &texts, std::chrono::milliseconds gap = 0ms)
{
    for (const QString &text : texts) {
        core.send(Command::Search{text});
        QTest::qWait(int(gap.count()));
    }
}

} // namespace

class TestBrowseSearch : public QObject {
    Q_OBJECT

private slots:
    void burstCostsOneRequest_data();
    void burstCostsOneRequest();
    void resultsReplaceResults();
    void emptyTextCloses_data();
    void emptyTextCloses();
    void screenWithoutSearchAsksNothing();
    void anotherPlayersScreenIsRefused();
    void anotherChoiceEndsTheSearch();
};

void TestBrowseSearch::burstCostsOneRequest_data()
{
    QTest::addColumn<int>("gap");
    QTest::newRow("at once") << 0;
    QTest::newRow("100 ms apart") << 100;
}

void TestBrowseSearch::burstCostsOneRequest()
{
    QFETCH(int, gap);
    BrowseCore core;
    QVERIFY(core.adopt());
    type(core, {QStringLiteral("s"), QStringLiteral("so"), QStringLiteral(" so what ")},
         std::chrono::milliseconds(gap));
    // Nothing goes out within the quiet time of the last text.
    QTest::qWait(150);
    QVERIFY(core.asked().isEmpty());
    QTRY_COMPARE(core.asked(), QList<QByteArray>{resultsOf + "so%20what"});
    QTRY_COMPARE(core.state().screenStack.size(), 2);
    QCOMPARE(core.state().topScreen()->carriedText, QStringLiteral("so what"));
    QCOMPARE(core.state().topScreen()->screen.id, QStringLiteral("search-results"));
    QTest::qWait(400);
    QCOMPARE(core.asked().size(), 1);
}

void TestBrowseSearch::resultsReplaceResults()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    type(core, {QStringLiteral("miles")});
    QTRY_COMPARE(core.state().screenStack.size(), 2);
    // The results screen offers a search item of its own: searching again from it replaces it.
    type(core, {QStringLiteral("blue & green")});
    QTRY_COMPARE(core.asked().size(), 2);
    QTRY_COMPARE(core.state().topScreen()->carriedText, QStringLiteral("blue & green"));
    QCOMPARE(core.asked().last(), resultsOf + "blue%20%26%20green");
    QCOMPARE(core.state().screenStack.size(), 2);
    QCOMPARE(core.state().screenStack.first().path, QStringLiteral("/ui/Home"));
}

void TestBrowseSearch::emptyTextCloses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onResults");
    QTest::addColumn<int>("stack");

    QTest::newRow("empty on results") << QString() << true << 1;
    QTest::newRow("blanks on results") << QStringLiteral(" \t ") << true << 1;
    QTest::newRow("empty on another screen") << QString() << false << 2;
}

void TestBrowseSearch::emptyTextCloses()
{
    QFETCH(QString, text);
    QFETCH(bool, onResults);
    QFETCH(int, stack);
    BrowseCore core;
    QVERIFY(core.adopt());
    if (onResults) {
        type(core, {QStringLiteral("kind of blue")});
        QTRY_COMPARE(core.state().screenStack.size(), 2);
    } else {
        QVERIFY(core.run(
            corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Albums"), OpenMode::Push{})));
    }
    core.forget();
    const quint64 list = core.state().listSerial;
    const int published = core.publisher->screen;
    type(core, {text});
    QTest::qWait(400);
    QCOMPARE(core.state().screenStack.size(), stack);
    QVERIFY(core.asked().isEmpty());
    // Closing the results is a new list on screen.
    QCOMPARE(core.state().listSerial, list + (onResults ? 1 : 0));
    QCOMPARE(core.publisher->screen > published, onResults);
}

void TestBrowseSearch::screenWithoutSearchAsksNothing()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(core.run(
        corvale::browse::openPage(core.context, core.player(), QStringLiteral("/ui/Albums"), OpenMode::Push{})));
    core.forget();
    type(core, {QStringLiteral("blue")});
    QTest::qWait(400);
    QVERIFY(core.asked().isEmpty());
    QCOMPARE(core.state().screenStack.size(), 2);
    QVERIFY(core.publisher->toasts.isEmpty());
}

void TestBrowseSearch::anotherPlayersScreenIsRefused()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    core.state().screensPlayer = corvale::PlayerAddress(QHostAddress(QStringLiteral("127.0.0.2")), 11000);
    LogLines log;
    type(core, {QStringLiteral("blue")});
    QTRY_COMPARE(core.publisher->toasts, QStringList{"That screen is another player's"});
    QCOMPARE(log.matching({"DEBUG", "a press on a screen of a player that is not selected"}).size(), 1);
    QVERIFY(core.asked().isEmpty());
}

void TestBrowseSearch::anotherChoiceEndsTheSearch()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    type(core, {QStringLiteral("blue")});
    ++core.context->selectionEpoch;
    QTest::qWait(450);
    QVERIFY(core.asked().isEmpty());
    QVERIFY(core.publisher->toasts.isEmpty());
    QCOMPARE(core.state().screenStack.size(), 1);
}

QTEST_GUILESS_MAIN(TestBrowseSearch)
#include "tst_browse_search.moc"
