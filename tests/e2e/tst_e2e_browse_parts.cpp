// Parts of a browse screen through the whole program and a fake player on loopback: a shelf's
// link to the whole section, shown only where the player offers one and opening it when pressed;
// the head of a screen whose first action has no label; a screen that follows a status field and
// is read again when the player's status changes it. Pictures go to the build folder.
#include "e2e/harness.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

using e2e::asked;

// An album's head with three actions, the first without a label, and one row of tracks. It
// follows the player's state: the player shows the album differently while it plays.
const QByteArray albumScreen = R"(<?xml version="1.0" encoding="UTF-8"?>
<screen id="album" screenTitle="Kind of Blue" service="Tidal">
  <refreshOnStatusChange key="state" value="pause"/>
  <header title="Kind of Blue" subTitle="Miles Davis" subSubTitle="1959">
    <button><action type="player-link" URI="/Play?album=1"/></button>
    <button text="Play"><action type="player-link" URI="/Add?playnow=1&amp;albumid=1001"/></button>
    <button text="Shuffle"><action type="player-link" URI="/Add?playnow=1&amp;shuffle=1&amp;albumid=1001"/></button>
  </header>
  <list id="tracks">
    <item title="So What" subTitle="Miles Davis" duration="562">
      <action type="player-link" URI="/Add?playnow=1&amp;service=Tidal&amp;songid=5001"/>
    </item>
  </list>
</screen>
)";

// The shelf headings the window shows, top to bottom: "title" or "title|link".
QStringList shelves(QQuickItem *from)
{
    QStringList out;
    if (!from)
        return out;
    if (from->objectName() == QLatin1String("shelfHeading")) {
        QString text = from->property("title").toString();
        if (QQuickItem *more = e2e::Harness::find(from, QStringLiteral("more")))
            text += u'|' + more->property("text").toString();
        out.append(text);
        return out;
    }
    QList<QQuickItem *> children = from->childItems();
    std::sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    for (QQuickItem *child : children)
        out.append(shelves(child));
    return out;
}

} // namespace

class TestEndToEndBrowseParts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

    e2e::Harness &h() { return *m_run.harness; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) {
            fake.route("GET", "/ui/Albums", fakeplayer::Reply::xml(albumScreen));
        };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
    }

    void cleanupTestCase() { m_run.stop(); }

    // Home's shelf of recent albums links to all of them; the pill shows the link's text, and
    // pressing it opens that link.
    void shelfLinkOpensTheSection()
    {
        QVERIFY2(e2e::waitUntil([&] {
                     return shelves(h().item(QStringLiteral("browse-list")))
                         == QStringList{QStringLiteral("Recently played|See all")};
                 }),
                 qPrintable(shelves(h().item(QStringLiteral("browse-list"))).join(u", ")));
        QTest::mouseMove(h().window(), QPoint(700, 600));
        QVERIFY(!h().shoot(true, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-shelf-link.png")))
                     .isNull());

        const int before = asked(*m_run.fake, "/ui/Albums");
        QVERIFY(h().click(QStringLiteral("shelf")));
        QVERIFY2(e2e::waitUntil([&] { return asked(*m_run.fake, "/ui/Albums", "service=Tidal") > before; }),
                 "the shelf's link was not opened");
        QVERIFY(e2e::waitUntil([&] { return h().app().infoTitle() == QLatin1String("Kind of Blue"); }));
    }

    // The album's head offers its two labelled actions; each keeps its own number, so the one
    // pressed is the one the player gets, and neither is the emphasised first.
    void headButtonsKeepTheirNumbers()
    {
        QVERIFY(e2e::waitUntil([&] { return h().app().infoButtons().count() == 2; }));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("infoButton1")) != nullptr; }));
        QCOMPARE(h().item(QStringLiteral("infoButton2")), nullptr);
        QQuickItem *play = h().item(QStringLiteral("infoButton0"));
        QQuickItem *shuffle = h().item(QStringLiteral("infoButton1"));
        QCOMPARE(play->property("text").toString(), QStringLiteral("Play"));
        QCOMPARE(shuffle->property("text").toString(), QStringLiteral("Shuffle"));
        QVERIFY(!play->property("primary").toBool() && !shuffle->property("primary").toBool());
        QTest::mouseMove(h().window(), QPoint(700, 600));
        QVERIFY(!h().shoot(false, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-head-buttons.png")))
                     .isNull());

        QVERIFY(h().click(QStringLiteral("infoButton1")));
        QVERIFY2(e2e::waitUntil([&] { return asked(*m_run.fake, "/Add", "shuffle=1&albumid=1001") == 1; }),
                 "the shuffle action did not reach the player");
        QCOMPARE(asked(*m_run.fake, "/Play", "album=1"), 0);
    }

    // The album follows the player's state: once the player plays, the shown screen is read again.
    void statusChangeReadsTheScreenAgain()
    {
        QVERIFY(e2e::waitUntil([&] { return h().app().infoTitle() == QLatin1String("Kind of Blue"); }));
        QVERIFY(e2e::waitUntil([&] { return h().chosenRow().playing; }));
        // The screen was read while the sample played; pausing brings the state it names, so
        // nothing is read; playing again changes it, so the screen is read again.
        m_run.fake->setStatus(e2e::statusWith("paused", {{"state", "pause"}}), "paused");
        QVERIFY(e2e::waitUntil([&] { return !h().chosenRow().playing; }));
        QVERIFY(e2e::waitUntil(
            [&] { return h().onCore([](corvale::AppContext &context) { return !context.pageRefreshRunning; }); }));
        QTest::qWait(300);
        const int paused = asked(*m_run.fake, "/ui/Albums");
        QTest::qWait(300);
        QCOMPARE(asked(*m_run.fake, "/ui/Albums"), paused);
        m_run.fake->setStatus(e2e::statusWith("playing", {{"state", "play"}}), "playing");
        QVERIFY2(e2e::waitUntil([&] { return asked(*m_run.fake, "/ui/Albums") > paused; }),
                 "the screen was not read again when the state it follows changed");
        QVERIFY(e2e::waitUntil(
            [&] { return h().onCore([](corvale::AppContext &context) { return !context.pageRefreshRunning; }); }));
        QCOMPARE(h().app().infoTitle(), QStringLiteral("Kind of Blue"));
    }
};

QTEST_MAIN(TestEndToEndBrowseParts)
#include "tst_e2e_browse_parts.moc"
