// The window at its smallest, through the whole program against a fake player with many sources:
// its minimum size follows its columns (the navigation column, the main area's pages, the queue
// column and the transport bar), a resize below it is refused, and at that size every page is
// usable: the fields keep a width to type in and the navigation's source rows are reached by
// scrolling. Pictures of the pages at that size go to the build folder.
#include "e2e/harness.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// The player's own entries come first; then seven services under a heading and an input, more
// than a low window's navigation list can show at once.
QByteArray manySources()
{
    QByteArray out = R"(<?xml version="1.0" encoding="UTF-8"?>
<screen id="sources" screenTitle="Sources">
  <row id="services" title="Streaming Services">
)";
    for (const QByteArray &name :
         {QByteArray("TIDAL"), QByteArray("Qobuz"), QByteArray("Deezer"), QByteArray("Spotify"),
          QByteArray("Radio Paradise"), QByteArray("TuneIn"), QByteArray("Amazon Music")}) {
        out += "    <source title=\"" + name + "\" image=\"/Sources/images/TidalIcon.png\">\n"
            + "      <action type=\"browse\" URI=\"/ui/Home?service=" + QByteArray(name).replace(' ', "")
            + "\"/>\n    </source>\n";
    }
    out += R"(  </row>
  <list id="inputs">
    <input title="Optical" image="/images/InputIcons/spdif.png">
      <action type="player-link" URI="/Play?url=Capture%3Aspdif"/>
    </input>
  </list>
</screen>
)";
    return out;
}

QString shotPath(const QString &name)
{
    return QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(name);
}

// The item's left and right edges in window coordinates.
std::pair<qreal, qreal> span(const QQuickItem *item)
{
    const QPointF left = item->mapToScene(QPointF(0, 0));
    return {left.x(), left.x() + item->width()};
}

// The item's top and bottom edges in window coordinates.
std::pair<qreal, qreal> rise(const QQuickItem *item)
{
    const QPointF top = item->mapToScene(QPointF(0, 0));
    return {top.y(), top.y() + item->height()};
}

// The titles of the browse rows that the list shows within its height.
QStringList shownTitles(QQuickItem *list)
{
    QStringList titles;
    QList<QQuickItem *> items{list};
    while (!items.isEmpty()) {
        QQuickItem *it = items.takeFirst();
        if (it->objectName() == QLatin1String("BrowseRowView") && it->isVisible()) {
            const qreal y = it->mapToItem(list, QPointF()).y();
            if (y >= -0.5 && y + it->height() <= list->height() + 0.5)
                titles.append(it->property("title").toString());
        }
        items.append(it->childItems());
    }
    return titles;
}

// One notch of a mouse wheel at a window point, later than the one before, as a mouse sends them.
void turnWheel(QQuickWindow *window, QPointF at, int notches)
{
    static quint64 stamp = 1000;
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.setTimestamp(stamp += 100);
    QCoreApplication::sendEvent(window, &wheel);
}

} // namespace

class TestEndToEndWindowSize : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

    e2e::Harness &h() { return *m_run.harness; }
    QQuickWindow *window() { return h().window(); }

    void setQueueOpen(bool open)
    {
        if (window()->property("queueOpen").toBool() != open)
            QMetaObject::invokeMethod(window(), "toggleQueue");
        QVERIFY(e2e::waitUntil([&] { return window()->property("queueWidth").toReal() == (open ? 330 : 0); }));
    }

    // Opens a page with the program's own callback and waits until the window shows it.
    void open(const QString &page)
    {
        if (page == QLatin1String("stations"))
            h().app().openStations();
        else if (page == QLatin1String("settings"))
            h().app().openSettings();
        else
            h().app().goBack();
        const QString shown = page == QLatin1String("stations") ? QStringLiteral("StationsPageTree")
            : page == QLatin1String("settings")                 ? QStringLiteral("SettingsListTree")
                                                                : QStringLiteral("BrowseListTree");
        QVERIFY2(e2e::waitUntil([&] { return h().item(shown) != nullptr; }), qPrintable(page));
        if (page == QLatin1String("settings")) {
            QVERIFY(e2e::waitUntil([&] { return h().app().settingRows().count() > 0; }));
        }
        QTest::qWait(300); // the layouts have placed the page
    }

    // The fixed parts of the transport bar: what plays, the buttons and the right-hand group,
    // with the bar's 12 px margins and gaps.
    static int transportMinimum() { return 12 + 268 + 12 + 212 + 12 + 420 + 12; }

    // The navigation column's fixed parts: its top margin, the logo line, the list's own 50 px
    // and the three 40 px rows, one 8 px gap apart.
    int navigationMinimum() { return qCeil(18 + h().item(QStringLiteral("logoLine"))->height() + 50 + 3 * 40 + 4 * 8); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) {
            fake.route("GET", "/ui/Sources", fakeplayer::Reply::xml(manySources()));
        };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
        // A station of the user's own, so My Stations shows its list and its Edit button.
        open(QStringLiteral("stations"));
        h().app().addStation(QStringLiteral("Late Jazz"), QStringLiteral("http://127.0.0.1:9/jazz"));
        QVERIFY(e2e::waitUntil([&] { return h().app().stationRows().count() == 1; }));
        open(QStringLiteral("browse"));
        QVERIFY(e2e::waitUntil([&] { return h().app().navRows().count() == 11; }));
    }

    void cleanupTestCase() { m_run.stop(); }

    void init()
    {
        window()->resize(1440, 860);
        setQueueOpen(true);
    }

    // The window is as wide as its widest demand: the transport bar's groups, or the navigation
    // column, the queue column and the widest shown page side by side; as high as its taller
    // column over the 88 px bar.
    void minimumFollowsTheColumns_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("queue");
        QTest::newRow("browse, queue open") << QStringLiteral("browse") << true;
        QTest::newRow("browse, queue shut") << QStringLiteral("browse") << false;
        QTest::newRow("stations, queue open") << QStringLiteral("stations") << true;
        QTest::newRow("stations, queue shut") << QStringLiteral("stations") << false;
        QTest::newRow("settings, queue open") << QStringLiteral("settings") << true;
    }

    void minimumFollowsTheColumns()
    {
        QFETCH(QString, page);
        QFETCH(bool, queue);
        open(page);
        setQueueOpen(queue);
        int width = transportMinimum();
        if (page == QLatin1String("stations")) {
            // The page's form: the name's 100 px, the address's room for its whole hint, the add
            // button and Edit.
            QQuickItem *edit = h().item(QStringLiteral("editToggle"));
            QVERIFY(edit);
            const qreal address = h().item(QStringLiteral("new-url"))->property("hintRoom").toReal();
            QVERIFY(address >= 120);
            const int stations = qCeil(12 + 100 + 8 + address + 8 + 34 + 8 + edit->width() + 12);
            width = qMax(width, 268 + (queue ? 330 : 0) + stations);
        }
        QCOMPARE(window()->minimumWidth(), width);
        QCOMPARE(window()->minimumHeight(), 88 + navigationMinimum());
        open(QStringLiteral("browse"));
    }

    // Below its minimum the window does not go, in either direction.
    void resizeBelowTheMinimumIsRefused_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::newRow("both") << QSize(500, 250);
        QTest::newRow("narrower") << QSize(700, 860);
        QTest::newRow("lower") << QSize(1440, 200);
    }

    void resizeBelowTheMinimumIsRefused()
    {
        QFETCH(QSize, asked);
        window()->resize(asked);
        const QSize expected = asked.expandedTo(window()->minimumSize());
        QVERIFY(e2e::waitUntil([&] { return window()->size() == expected; }));
        QVERIFY(expected != asked);
    }

    // At the smallest size, with the queue open, each page keeps its parts inside the main area
    // and its fields wide enough to type in; a picture of each goes to the build folder.
    void pagesAtTheSmallestSize_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("parts"); // what must lie inside the main area
        QTest::newRow("browse") << QStringLiteral("browse")
                                << QStringList{QStringLiteral("SearchFieldTree"), QStringLiteral("BrowseListTree")};
        QTest::newRow("stations") << QStringLiteral("stations")
                                  << QStringList{QStringLiteral("new-name"), QStringLiteral("new-url"),
                                                 QStringLiteral("addButton"), QStringLiteral("editToggle")};
        QTest::newRow("settings") << QStringLiteral("settings") << QStringList{QStringLiteral("SettingsListTree")};
    }

    void pagesAtTheSmallestSize()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, parts);
        open(page);
        window()->resize(window()->minimumWidth(), window()->minimumHeight());
        QTest::qWait(300);
        QCOMPARE(window()->size(), window()->minimumSize());
        const auto area = span(h().item(QStringLiteral("mainArea")));
        for (const QString &name : parts) {
            QQuickItem *part = h().item(name);
            QVERIFY2(part && part->isVisible(), qPrintable(name));
            const auto at = span(part);
            QVERIFY2(at.first >= area.first && at.second <= area.second + 0.5,
                     qPrintable(QStringLiteral("%1 spans %2..%3 outside %4..%5")
                                    .arg(name)
                                    .arg(at.first)
                                    .arg(at.second)
                                    .arg(area.first)
                                    .arg(area.second)));
        }
        if (page == QLatin1String("stations")) {
            QVERIFY(h().item(QStringLiteral("new-name"))->width() >= 100);
            QQuickItem *address = h().item(QStringLiteral("new-url"));
            QVERIFY(address->width() >= 120);
            // What is typed stays inside the address field; its hint, with nothing typed, is
            // shown whole.
            QVERIFY(address->clip());
            QQuickItem *hint =
                e2e::findWith(address, QString(), "text", QStringLiteral("Enter a http or https address."));
            QVERIFY(hint && hint->isVisible());
            QVERIFY(!hint->property("truncated").toBool());
            QVERIFY2(
                hint->property("contentWidth").toReal() <= hint->width() + 0.5,
                qPrintable(QStringLiteral("%1 in %2").arg(hint->property("contentWidth").toReal()).arg(hint->width())));
        }
        QVERIFY(!h().shoot(true, shotPath(QStringLiteral("e2e-smallest-%1.png").arg(page))).isNull());
        open(QStringLiteral("browse"));
    }

    // A low window (960 × 420) with a list of 26 letters, more than its letter column can show
    // at once: the column ends above the transport bar, the wheel over it brings each letter into
    // view, and a click on each letter, the last ones too, jumps the list to it. Pictures of the
    // column go to the build folder.
    void everyLetterClickedInALowWindow()
    {
        h().app().openNavItem(0, 0);
        QQuickItem *all = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            return (all = e2e::findWith(h().item(QStringLiteral("browse-list")), QStringLiteral("BrowseRowView"),
                                        "title", QStringLiteral("All albums"), true));
        }));
        QTest::qWait(300); // the page's fades
        e2e::clickAt(window(), all);
        QVERIFY(e2e::waitUntil([&] { return h().app().jumpLetters().count() == 26; }));
        // The list open, the window is made low.
        window()->resize(960, 420);
        QVERIFY(e2e::waitUntil([&] { return window()->size() == QSize(960, 420); }));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("letter25")) != nullptr; }));
        QQuickItem *column = h().item(QStringLiteral("letterColumn"));
        QQuickItem *scroller = h().item(QStringLiteral("letterScroll"));
        QQuickItem *list = h().item(QStringLiteral("browse-list"));
        QVERIFY(column && scroller && list);
        QTest::qWait(300); // the layouts have placed the page

        // The column has less height than its letters and ends where the list does, above the
        // bar; the bar beside the letters says there are more.
        const auto [columnTop, columnBottom] = rise(column);
        QVERIFY2(columnBottom <= rise(h().item(QStringLiteral("transport"))).first + 0.5,
                 qPrintable(QString::number(columnBottom)));
        QCOMPARE(columnBottom, rise(list).second);
        QVERIFY(column->height() < 26 * 18);
        QVERIFY(h().item(QStringLiteral("letterBar"))->isVisible());
        QVERIFY(h().shootBoth(QStringLiteral(SCREENSHOT_DIR), QStringLiteral("e2e-letters-low-window")).isEmpty());

        const QPointF over((span(column).first + span(column).second) / 2, (columnTop + columnBottom) / 2);
        const auto showsLetter = [&](const QString &letter) {
            const QStringList titles = shownTitles(list);
            return std::any_of(titles.cbegin(), titles.cend(),
                               [&](const QString &title) { return title.startsWith(letter); });
        };
        // From the last letter up, so that each jump goes where the list is not: the rows of the
        // letter after it are the ones shown, unless the list has reached its end.
        for (int i = 25; i >= 0; --i) {
            QQuickItem *cell = h().item(QStringLiteral("letter%1").arg(i));
            QVERIFY(cell);
            const QString letter = e2e::Harness::find(cell, QStringLiteral("label"))->property("text").toString();
            // Wheel turns over the column until the letter's cell is in view as a whole.
            for (int turns = 0; turns < 40; ++turns) {
                const auto [top, bottom] = rise(cell);
                if (top >= columnTop - 0.5 && bottom <= columnBottom + 0.5)
                    break;
                turnWheel(window(), over, bottom > columnBottom ? -1 : 1);
                QVERIFY(e2e::waitUntil([&] { return !scroller->property("moving").toBool(); }));
            }
            const auto [top, bottom] = rise(cell);
            QVERIFY2(top >= columnTop - 0.5 && bottom <= columnBottom + 0.5, qPrintable(letter));
            if (i < 25 && !list->property("atYEnd").toBool())
                QVERIFY2(!showsLetter(letter),
                         qPrintable(letter + QStringLiteral(": ") + shownTitles(list).join(u", ")));
            e2e::clickAt(window(), cell);
            QVERIFY2(e2e::waitUntil([&] { return showsLetter(letter); }),
                     qPrintable(letter + QStringLiteral(": ") + shownTitles(list).join(u", ")));
        }
        // The first letters were reached by turning the wheel back: the column shows its top.
        QVERIFY(scroller->property("atYBeginning").toBool());
        QVERIFY(h().shootBoth(QStringLiteral(SCREENSHOT_DIR), QStringLiteral("e2e-letters-low-window-end")).isEmpty());
        h().app().openNavItem(0, 0);
        QVERIFY(e2e::waitUntil([&] { return h().app().jumpLetters().count() == 0; }));
    }

    // A low window leaves the navigation list room for a few rows: the rest are reached with the
    // wheel, and the three fixed rows below never cover it.
    void sourcesReachedByScrolling()
    {
        window()->resize(window()->minimumWidth(), window()->minimumHeight());
        QTest::qWait(300);
        auto *list = h().item(QStringLiteral("navList"));
        QVERIFY(list);
        QCOMPARE(list->height(), 50.0);
        QQuickItem *fixed = h().item(QStringLiteral("navStations"));
        QVERIFY(list->mapToScene(QPointF(0, list->height())).y() <= fixed->mapToScene(QPointF(0, 0)).y());
        QVERIFY(list->property("contentHeight").toReal() > list->height());

        // The bar tells that there is more.
        QQuickItem *bar = h().item(QStringLiteral("navScrollBar"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->property("policy").toInt(), 2); // ScrollBar.AlwaysOn

        // Wheel turns down over the list, each later than the one before, as a mouse sends them.
        const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(e2e::waitUntil(
            [&] {
                QWheelEvent wheel(middle, window()->mapToGlobal(middle.toPoint()), QPoint(), QPoint(0, -120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                wheel.setTimestamp(quint64(clock.elapsed()) + 1);
                QCoreApplication::sendEvent(window(), &wheel);
                QTest::qWait(50);
                return list->property("atYEnd").toBool();
            },
            std::chrono::seconds(8)));
        QVERIFY(list->property("atYEnd").toBool());
        // The last entry, the input, is now in view.
        const qreal contentY = list->property("contentY").toReal();
        auto *content = list->property("contentItem").value<QQuickItem *>();
        QQuickItem *last = nullptr;
        for (QQuickItem *row : content->childItems()) {
            if (row->property("title").toString() == QLatin1String("Optical"))
                last = row;
        }
        QVERIFY(last);
        QVERIFY(last->y() >= contentY - 0.5 && last->y() + last->height() <= contentY + list->height() + 0.5);
        QVERIFY(!h().shoot(true, shotPath(QStringLiteral("e2e-smallest-navigation.png"))).isNull());
    }
};

QTEST_MAIN(TestEndToEndWindowSize)
#include "tst_e2e_window_size.moc"
