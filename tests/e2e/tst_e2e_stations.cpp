// My Stations and the customise page through the whole program: a refused address stays in the
// add form for mending; stations typed into the page one after the other, the form keeping the
// keyboard, are kept in the stations file and are there again after a restart, and a press on a
// card has the chosen player play its address; a fake home screen's sections dragged into a new order and
// saved keep that order after a restart. Pictures of both pages go to the build folder.
#include "e2e/harness.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

// A home screen of four sections the user may reorder (one without a heading; the empty one
// opens the customise page) and two that are not the user's to move: the search box's, which has
// no key, and one the player pins.
const QByteArray homeScreen = R"(<?xml version="1.0" encoding="UTF-8"?>
<screen id="screen-home" screenTitle="Home" navigationTitle="Home" service="Tidal">
  <search type="browse" URI="/ui/Search?service=Tidal" parameterName="expr" prompt="Search TIDAL"/>
  <row id="pinned" title="Pinned" noReorder="true">
    <largeThumbnail title="Blue Train" subTitle="John Coltrane">
      <action type="browse" URI="/ui/Albums?service=Tidal"/>
    </largeThumbnail>
  </row>
  <row id="recent" title="Recently played" scrollable="true">
    <largeThumbnail title="Kind of Blue" subTitle="Miles Davis">
      <action type="browse" URI="/ui/Albums?service=Tidal&amp;artist=Miles%20Davis"/>
    </largeThumbnail>
  </row>
  <row id="mixes" title="Your mixes" scrollable="true">
    <largeThumbnail title="Late Night" subTitle="Mix">
      <action type="browse" URI="/ui/Albums?service=Tidal"/>
    </largeThumbnail>
  </row>
  <row id="picks" scrollable="true">
    <largeThumbnail title="Moanin'" subTitle="Art Blakey">
      <action type="browse" URI="/ui/Albums?service=Tidal"/>
    </largeThumbnail>
  </row>
  <row id="tools" title="Tools">
    <action type="deep-link" URI="/customise-screen" title="Customise Home"/>
  </row>
</screen>
)";

QString urlQueryOf(const fakeplayer::Request &request)
{
    const QByteArray target = request.target;
    const qsizetype mark = target.indexOf('?');
    return mark < 0
        ? QString()
        : QUrlQuery(QString::fromUtf8(target.mid(mark + 1))).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
}

// The children of a list view's content named `name`, top to bottom.
QList<QQuickItem *> rowsOf(QQuickItem *view, const QString &name)
{
    QList<QQuickItem *> out;
    if (!view)
        return out;
    auto *content = view->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *child : content->childItems()) {
        if (child->objectName() == name)
            out.append(child);
    }
    std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return out;
}

// Waits until the player has been asked for no screen for a while: the program reads the
// configuration, the sources and the first screen in more than one round after a player is chosen.
bool screensSettled(const fakeplayer::FakePlayer &fake)
{
    const auto screenCount = [&] {
        qsizetype count = 0;
        for (const fakeplayer::Request &request : fake.requests()) {
            if (request.target.startsWith("/ui/"))
                ++count;
        }
        return count;
    };
    for (int round = 0; round < 20; ++round) {
        const qsizetype before = screenCount();
        QTest::qWait(700);
        if (before > 0 && screenCount() == before)
            return true;
    }
    return false;
}

void clickAt(QQuickWindow *window, QQuickItem *item, QPointF point)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(point).toPoint());
}

QString shotPath(const QString &name)
{
    return QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(name);
}

} // namespace

class TestEndToEndStations : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    void stationKeptAndPlayed()
    {
        auto fake = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(fake);
        const QString folder = m_store.filePath(QStringLiteral("stations"));
        const QString stream = QStringLiteral("http://127.0.0.1:9/jazz?format=mp3&bitrate=128");
        QString error;
        {
            e2e::Harness h(folder);
            QVERIFY2(h.start(&error), qPrintable(error));
            QVERIFY(h.addPlaying(*fake));
            h.window()->requestActivate();
            QVERIFY(h.click(QStringLiteral("navStations")));
            QVERIFY(e2e::waitUntil([&] { return h.item(QStringLiteral("StationsPageTree")) != nullptr; }));
            QCOMPARE(h.app().pageTitle(), QStringLiteral("My Stations"));
            QVERIFY(h.item(QStringLiteral("noStations")) != nullptr);

            // Typed as a user does: a name, Return, the address, Return.
            QVERIFY(h.click(QStringLiteral("new-name")));
            QVERIFY(e2e::waitUntil([&] { return h.app().stationsTyping(); }));
            h.type(QStringLiteral("Late Jazz"));
            h.key(Qt::Key_Return);
            // An address the program refuses stays in the form, marked, for the user to mend.
            const int toasts = h.app().toastSerial();
            h.type(QStringLiteral("ftp://127.0.0.1:9/jazz"));
            h.key(Qt::Key_Return);
            QVERIFY(e2e::waitUntil([&] { return h.app().toastSerial() > toasts; }));
            QCOMPARE(h.app().toastText(), QStringLiteral("A station needs an http or https address"));
            QQuickItem *address = h.item(QStringLiteral("new-url"));
            QCOMPARE(address->property("text").toString(), QStringLiteral("ftp://127.0.0.1:9/jazz"));
            QVERIFY(address->property("marked").toBool());
            QCOMPARE(h.item(QStringLiteral("new-name"))->property("text").toString(), QStringLiteral("Late Jazz"));
            QCOMPARE(h.app().stationRows().count(), 0);
            QVERIFY(h.shoot(true, shotPath(QStringLiteral("e2e-stations-refused.png"))).width() > 0);
            QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
            h.type(stream);
            QVERIFY(!address->property("marked").toBool());
            h.key(Qt::Key_Return);
            QVERIFY2(e2e::waitUntil([&] { return h.app().stationRows().count() == 1; }), "the station was not added");
            QCOMPARE(h.app().stationRows().rows().value(0).name, QStringLiteral("Late Jazz"));
            QCOMPARE(h.app().stationRows().rows().value(0).url, stream);
            QVERIFY(e2e::waitUntil(
                [&] { return rowsOf(h.item(QStringLiteral("station-list")), QStringLiteral("spot")).size() == 1; }));
            // The form is empty and keeps the keyboard through the page's republishing, the
            // list's coming and the toggle's, so the next station is typed straight away.
            QVERIFY(h.item(QStringLiteral("editToggle")) != nullptr);
            QCOMPARE(h.item(QStringLiteral("new-url")), address);
            QCOMPARE(address->property("text").toString(), QString());
            QCOMPARE(h.item(QStringLiteral("new-name"))->property("text").toString(), QString());
            QVERIFY(address->hasActiveFocus());
            QVERIFY(h.app().stationsTyping());
            const QString second = QStringLiteral("http://127.0.0.1:9/blues");
            h.type(second);
            h.key(Qt::Key_Return);
            QVERIFY2(e2e::waitUntil([&] { return h.app().stationRows().count() == 2; }), "the second was not added");
            QVERIFY(e2e::waitUntil(
                [&] { return rowsOf(h.item(QStringLiteral("station-list")), QStringLiteral("spot")).size() == 2; }));
            QCOMPARE(h.app().stationRows().rows().value(1).url, second);
            QVERIFY(address->hasActiveFocus());
            QVERIFY(h.app().stationsTyping());
            QVERIFY(h.shoot(false, shotPath(QStringLiteral("e2e-stations.png"))).width() > 0);

            // Escape gives the keyboard back to the window and keeps what is typed; the next
            // Escape leaves the page, as the window's keys do.
            QVERIFY(h.click(QStringLiteral("new-name")));
            h.type(QStringLiteral("Half typed"));
            h.key(Qt::Key_Escape);
            QVERIFY(e2e::waitUntil([&] { return !h.app().stationsTyping(); }));
            QCOMPARE(h.window()->activeFocusItem(), h.item(QStringLiteral("keys")));
            QCOMPARE(h.item(QStringLiteral("new-name"))->property("text").toString(), QStringLiteral("Half typed"));
            QVERIFY(h.app().stationsOpen());
            h.key(Qt::Key_Escape);
            QVERIFY2(e2e::waitUntil([&] { return !h.app().stationsOpen(); }), "the second Escape stayed on the page");
            h.finish();
        }
        {
            e2e::Harness h(folder);
            QVERIFY2(h.start(&error), qPrintable(error));
            QVERIFY(h.addPlaying(*fake));
            h.app().openStations();
            QVERIFY2(e2e::waitUntil([&] { return h.app().stationRows().count() == 2; }),
                     "the stations are gone after a restart");
            QCOMPARE(h.app().stationRows().rows().value(0).url, stream);
            QList<QQuickItem *> spots;
            QVERIFY(e2e::waitUntil([&] {
                spots = rowsOf(h.item(QStringLiteral("station-list")), QStringLiteral("spot"));
                return spots.size() == 2 && spots.first()->isVisible();
            }));
            QTest::qWait(100); // the page's layout settles
            fake->clearRequests();
            QQuickItem *card = e2e::Harness::find(spots.first(), QStringLiteral("StationRow"));
            QVERIFY(card);
            QCOMPARE(card->property("title").toString(), QStringLiteral("Late Jazz"));
            clickAt(h.window(), card, QPointF(card->width() / 2, card->height() / 2));
            QVERIFY2(e2e::waitUntil([&] { return !fake->requests("/Play").isEmpty(); }, std::chrono::seconds(2)),
                     "nothing was played");
            QCOMPARE(urlQueryOf(fake->requests("/Play").first()), stream);
            QVERIFY(e2e::waitUntil([&] { return h.app().toastText() == QLatin1String("Playing Late Jazz"); }));
            h.finish();
        }
    }

    void sectionOrderKept()
    {
        auto fake = e2e::startFake(QStringLiteral("Den"));
        QVERIFY(fake);
        fake->route("GET", "/ui/Home", fakeplayer::Reply::xml(homeScreen));
        const QString folder = m_store.filePath(QStringLiteral("customise"));
        // The section without a heading goes by its key; the pinned one and the search box's are
        // not listed, and the saved order is all the file can hold.
        const QStringList before{QStringLiteral("Recently played"), QStringLiteral("Your mixes"),
                                 QStringLiteral("picks"), QStringLiteral("Tools")};
        const QStringList after{QStringLiteral("Your mixes"), QStringLiteral("picks"),
                                QStringLiteral("Recently played"), QStringLiteral("Tools")};
        QString error;
        {
            e2e::Harness h(folder);
            QVERIFY2(h.start(&error), qPrintable(error));
            QVERIFY(h.addPlaying(*fake));
            h.window()->requestActivate();
            QVERIFY(openCustomise(h, *fake));
            QCOMPARE(customiseRows(h), before);
            QTest::qWait(300); // the panel has faded in

            // The first card dragged two places down, in small steps as a hand moves.
            QQuickItem *list = h.item(QStringLiteral("order-list"));
            QVERIFY(list);
            const QList<QQuickItem *> places = rowsOf(list, QStringLiteral("place"));
            QCOMPARE(places.size(), 4);
            const QPoint start = places.first()->mapToScene(QPointF(100, 26)).toPoint();
            QTest::mousePress(h.window(), Qt::LeftButton, Qt::NoModifier, start);
            for (int dy = 3; dy <= 120; dy += 3)
                QTest::mouseMove(h.window(), start + QPoint(0, dy));
            QCOMPARE(h.item(QStringLiteral("CustomisePanelTree"))->property("dragTo").toInt(), 2);
            QTest::mouseRelease(h.window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 120));
            QVERIFY2(e2e::waitUntil([&] { return customiseRows(h) == after; }),
                     qPrintable(customiseRows(h).join(u", ")));
            QVERIFY(h.shoot(true, shotPath(QStringLiteral("e2e-customise.png"))).width() > 0);

            QVERIFY(h.click(QStringLiteral("save")));
            QVERIFY(e2e::waitUntil([&] { return !h.app().customiseOpen(); }));
            QVERIFY(e2e::waitUntil([&] { return h.app().toastText() == QLatin1String("Home rearranged"); }));
            h.finish();
        }
        {
            e2e::Harness h(folder);
            QVERIFY2(h.start(&error), qPrintable(error));
            QVERIFY(h.addPlaying(*fake));
            h.window()->requestActivate();
            QVERIFY(openCustomise(h, *fake));
            QCOMPARE(customiseRows(h), after);
            h.finish();
        }
    }

private:
    static QStringList customiseRows(e2e::Harness &h)
    {
        QStringList names;
        for (const corvale::TextRow &row : h.app().customiseRows().rows())
            names.append(row.text);
        return names;
    }

    // Opens the fake's home screen from the navigation column, then its customise section.
    static bool openCustomise(e2e::Harness &h, const fakeplayer::FakePlayer &fake)
    {
        QQuickItem *home = nullptr;
        const bool listed = e2e::waitUntil([&] {
            for (QQuickItem *row : rowsOf(h.item(QStringLiteral("navList")), QStringLiteral("navRow"))) {
                if (row->property("title").toString() == QLatin1String("Home"))
                    home = row;
            }
            return home != nullptr;
        });
        if (!listed) {
            qWarning("no Home entry in the navigation column");
            return false;
        }
        clickAt(h.window(), home, QPointF(home->width() / 2, home->height() / 2));
        int entry = -1;
        const bool shown = e2e::waitUntil([&] {
            const auto &rows = h.app().browseRows().rows();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (rows.at(i).sectionTitle == QLatin1String("Tools"))
                    entry = rows.at(i).sectionNumber;
            }
            return entry >= 0;
        });
        if (shown && !screensSettled(fake)) {
            qWarning("the player is asked for screens without end");
            return false;
        }
        if (!shown) {
            QStringList titles;
            for (const corvale::BrowseItem &row : h.app().browseRows().rows())
                titles.append(QString::number(row.kind) + u'/' + row.title + u'/' + row.sectionTitle);
            qWarning("the home screen is not shown: %s (%s)", qPrintable(titles.join(u", ")),
                     qPrintable(h.app().pageTitle()));
            return false;
        }
        // The screen may still be settling in as its player's; a press before that is dropped.
        bool opened = false;
        for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
            h.app().pressBrowseRow(entry);
            opened = e2e::waitUntil([&] { return h.app().customiseOpen(); }, std::chrono::seconds(1));
        }
        opened = opened && e2e::waitUntil([&] {
                     return rowsOf(h.item(QStringLiteral("order-list")), QStringLiteral("place")).size() >= 2;
                 });
        if (!opened)
            qWarning("the customise page did not open: page %s, toast %s", qPrintable(h.app().pageTitle()),
                     qPrintable(h.app().toastText()));
        return opened;
    }
};

QTEST_MAIN(TestEndToEndStations)
#include "tst_e2e_stations.moc"
