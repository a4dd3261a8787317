// The navigation column of the whole program over a fake player whose configuration and sources
// screen describe a real tree: the player's own entries, titled sections with their entries and
// an untitled one; a press opens the entry on the player and comes back marked; the window, dark
// and light, as PNG files in the build folder for a person to look at.
#include "e2e/harness.h"

#include <QAccessible>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Two titled sections of sources (the first with a link), then an untitled list of inputs.
const QByteArray sourcesScreen = R"(<?xml version="1.0" encoding="UTF-8"?>
<screen id="sources" screenTitle="Sources">
  <row id="services" title="Streaming Services">
    <button text="Manage">
      <action type="webpage" URI="/redirectToCp?href=%2Fservices%3Fnoheader%3D1"/>
    </button>
    <source title="TIDAL" image="/Sources/images/TidalIcon.png">
      <action type="browse" URI="/ui/Home?service=Tidal"/>
    </source>
    <source title="Radio Paradise" image="/Sources/images/RadioParadiseIcon.png">
      <action type="browse" URI="/ui/Home?service=RadioParadise"/>
    </source>
  </row>
  <row id="library" title="Library &amp; Shares">
    <source title="Local Music" image="/Sources/images/LibraryIcon.png">
      <action type="browse" URI="/ui/Home?service=LocalMusic"/>
    </source>
  </row>
  <list id="inputs">
    <input title="Optical" image="/images/InputIcons/spdif.png">
      <action type="player-link" URI="/Play?url=Capture%3Aspdif"/>
    </input>
  </list>
</screen>
)";

struct Shown {
    QString title;
    bool heading = false;
    qreal height = 0;
};

} // namespace

class TestEndToEndNavigation : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

    QQuickItem *list() const { return m_run.harness->item(QStringLiteral("navList")); }

    // The rows the list has made, top to bottom.
    QList<QQuickItem *> rows() const
    {
        QList<QQuickItem *> out;
        QQuickItem *view = list();
        if (!view)
            return out;
        QQuickItem *content = view->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *child : content->childItems()) {
            if (child->objectName() == QLatin1String("navRow"))
                out.append(child);
        }
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return out;
    }

    QQuickItem *row(const QString &title) const
    {
        for (QQuickItem *r : rows()) {
            if (r->property("title").toString() == title)
                return r;
        }
        return nullptr;
    }

    QList<Shown> shown() const
    {
        QList<Shown> out;
        for (QQuickItem *r : rows())
            out.append({r->property("title").toString(), r->property("heading").toBool(), r->height()});
        return out;
    }

    void clickRow(const QString &title, qreal x)
    {
        QQuickItem *target = row(title);
        QVERIFY2(target, qPrintable(title));
        const QPointF at = target->mapToScene(QPointF(x, target->height() / 2));
        QTest::mouseClick(m_run.harness->window(), Qt::LeftButton, {}, at.toPoint());
    }

    // Home screens asked for a service: what pressing a source entry reads. The program's own
    // first home read (no service) may land at any time under load, so it is not counted.
    int serviceHomeRequests(const QString &service = {}) const
    {
        const auto asked = m_run.fake->requests("/ui/Home");
        return int(std::count_if(asked.begin(), asked.end(), [&](const auto &r) {
            const auto asks = r.query(QStringLiteral("service"));
            return asks && (service.isEmpty() || *asks == service);
        }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) {
            fake.route("GET", "/ui/Sources", fakeplayer::Reply::xml(sourcesScreen));
        };
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error, routes), qPrintable(error));
    }

    void cleanupTestCase() { m_run.stop(); }

    // The player's own entries, then each titled section under its heading, then the entries of
    // the untitled section with no heading of their own.
    void showsThePlayersSections()
    {
        QVERIFY(e2e::waitUntil([&] { return rows().size() == 8; }));
        const QList<Shown> expected = {
            {QStringLiteral("Home"), false, 40},
            {QStringLiteral("Search"), false, 40},
            {QStringLiteral("Streaming Services"), true, 34},
            {QStringLiteral("TIDAL"), false, 40},
            {QStringLiteral("Radio Paradise"), false, 40},
            {QStringLiteral("Library & Shares"), true, 34},
            {QStringLiteral("Local Music"), false, 40},
            {QStringLiteral("Optical"), false, 40},
        };
        const QList<Shown> seen = shown();
        QStringList seenText;
        for (const Shown &s : seen)
            seenText << QStringLiteral("%1/%2/%3").arg(s.title).arg(s.heading).arg(s.height);
        QStringList expectedText;
        for (const Shown &s : expected)
            expectedText << QStringLiteral("%1/%2/%3").arg(s.title).arg(s.heading).arg(s.height);
        // The Sources screen's own entry is no row: only home, search, presets and favourites are.
        QCOMPARE(seenText, expectedText);
        // Rows follow each other without a gap.
        const QList<QQuickItem *> made = rows();
        for (qsizetype i = 1; i < made.size(); ++i)
            QCOMPARE(made.at(i)->y(), made.at(i - 1)->y() + made.at(i - 1)->height());
        // Entries of the sources are numbered on across sections; headings carry the section's.
        QCOMPARE(row("Local Music")->property("itemIndex").toInt(), 2);
        QCOMPARE(row("Local Music")->property("level").toInt(), 1);
        QCOMPARE(row("Library & Shares")->property("itemIndex").toInt(), 1);
        QCOMPARE(row("Library & Shares")->property("level").toInt(), 2);
        QCOMPARE(row("Search")->property("level").toInt(), 0);
        // Assistive tools hear a heading as not enabled, an entry as enabled.
        QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(row("Streaming Services"));
        QVERIFY(heading && heading->state().disabled);
        QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(row("TIDAL"));
        QVERIFY(entry && !entry->state().disabled);
    }

    // A heading's body opens nothing; an entry opens on the player and comes back as the current
    // row, with the accent wash and bar.
    void pressOpensAnEntryAndMarksIt()
    {
        QVERIFY(e2e::waitUntil([&] { return row(QStringLiteral("TIDAL")) != nullptr; }));
        const int before = serviceHomeRequests();
        clickRow(QStringLiteral("Streaming Services"), 60);
        QTest::qWait(300);
        QCOMPARE(serviceHomeRequests(), before);
        QVERIFY(!row(QStringLiteral("TIDAL"))->property("current").toBool());

        clickRow(QStringLiteral("TIDAL"), 60);
        QVERIFY(e2e::waitUntil(
            [&] { return serviceHomeRequests() > before && serviceHomeRequests(QStringLiteral("Tidal")) == 1; }));
        QVERIFY(e2e::waitUntil([&] { return row(QStringLiteral("TIDAL"))->property("current").toBool(); }));
        QQuickItem *marker = e2e::Harness::find(row(QStringLiteral("TIDAL")), QStringLiteral("marker"));
        QVERIFY(marker);
        QVERIFY(e2e::waitUntil([&] { return marker->opacity() == 1.0; }));
        QVERIFY(!row(QStringLiteral("Radio Paradise"))->property("current").toBool());
        QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(row(QStringLiteral("TIDAL")));
        QVERIFY(entry && entry->state().selected);
    }

    void scheme_data() { e2e::schemeRows(QStringLiteral("e2e-navigation")); }

    // The window as it stands; the current row's background stands out from its neighbours'.
    void scheme()
    {
        QFETCH(bool, dark);
        QFETCH(QString, file);
        QVERIFY(e2e::waitUntil([&] {
            QQuickItem *r = row(QStringLiteral("TIDAL"));
            return r && r->property("current").toBool();
        }));
        // Away from the rows, so no row is washed by the pointer.
        QTest::mouseMove(m_run.harness->window(), QPoint(700, 400));
        const QImage image = m_run.harness->shoot(dark, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file));
        QVERIFY(!image.isNull());
        const qreal ratio = image.devicePixelRatio();
        const auto pixelIn = [&](const QString &title) {
            QQuickItem *r = row(title);
            const QPointF at = r->mapToScene(QPointF(200, r->height() / 2)) * ratio;
            return image.pixelColor(at.toPoint());
        };
        const QColor current = pixelIn(QStringLiteral("TIDAL"));
        const QColor other = pixelIn(QStringLiteral("Radio Paradise"));
        QVERIFY2(current != other, qPrintable(current.name() + QLatin1Char(' ') + other.name()));
        QCOMPARE(current.lightness() < 128, dark);
        // The first heading carries its link's caption; the second has no link and no pill.
        QQuickItem *caption = e2e::Harness::find(row(QStringLiteral("Streaming Services")), QStringLiteral("caption"));
        QVERIFY(caption && caption->isVisible());
        QCOMPARE(e2e::Harness::find(row(QStringLiteral("Library & Shares")), QStringLiteral("caption")), nullptr);
        // The accent wash leans to blue in both schemes.
        QVERIFY2(current.blue() - current.red() > other.blue() - other.red(),
                 qPrintable(current.name() + QLatin1Char(' ') + other.name()));
    }

    // A heading's caption pill shows the label of its section's link, and a press on it opens
    // that link: here the player's music services.
    void headingCaptionOpensItsLink()
    {
        QQuickItem *heading = row(QStringLiteral("Streaming Services"));
        QVERIFY(heading);
        QQuickItem *caption = e2e::Harness::find(heading, QStringLiteral("caption"));
        QVERIFY(caption);
        QCOMPARE(caption->property("text").toString(), QStringLiteral("Manage"));
        QQuickItem *menu = e2e::Harness::find(heading, QStringLiteral("menu"));
        QVERIFY(menu);
        const QPointF at = menu->mapToScene(QPointF(menu->width() / 2, menu->height() / 2));
        QTest::mouseClick(m_run.harness->window(), Qt::LeftButton, {}, at.toPoint());
        QVERIFY2(e2e::waitUntil([&] { return !m_run.fake->requests("/redirectToCp").isEmpty(); }),
                 "the heading's link did not reach the player");
        QVERIFY(e2e::waitUntil([&] { return m_run.harness->app().pageTitle() == QLatin1String("Music Services"); }));
    }

    // A service chosen with the title row's switch shows that service's page, and when the page
    // is also a row of the navigation, that row is the one marked, as when the row itself is
    // pressed: whether the service replaces the screen shown or goes on top of it.
    void serviceChosenInTheTitleRowMarksItsRow()
    {
        e2e::Harness &h = *m_run.harness;
        clickRow(QStringLiteral("Home"), 60);
        QVERIFY(e2e::waitUntil([&] { return e2e::markedNavRows(list()) == QStringList{"Home"}; }));
        QVERIFY(e2e::waitUntil([&] { return h.app().pageTitle() == QLatin1String("Home"); }));

        const auto choose = [&](const QString &service, const QString &asked, const QString &marked) {
            QVERIFY(e2e::waitUntil([&] { return h.item(QStringLiteral("swap")) != nullptr; }));
            QTest::qWait(300); // the page's fades
            const int before = serviceHomeRequests(asked);
            QVERIFY(h.click(QStringLiteral("swap")));
            QQuickItem *entry = nullptr;
            // The picker's entries, "service0" and on.
            QVERIFY(e2e::waitUntil([&] {
                for (int i = 0; i < 8 && !entry; ++i) {
                    QQuickItem *at = h.item(QStringLiteral("service%1").arg(i));
                    if (at && at->isVisible() && at->property("title").toString() == service)
                        entry = at;
                }
                return entry != nullptr;
            }));
            QTest::qWait(300); // the popup's own opening
            e2e::clickAt(h.window(), entry);
            QVERIFY2(e2e::waitUntil([&] { return serviceHomeRequests(asked) > before; }), qPrintable(service));
            QVERIFY2(e2e::waitUntil([&] { return e2e::markedNavRows(list()) == QStringList{marked}; }),
                     qPrintable(e2e::markedNavRows(list()).join(u", ")));
        };
        // Radio Paradise takes the place of the screen shown; Library goes on top of it.
        choose(QStringLiteral("Radio Paradise"), QStringLiteral("RadioParadise"), QStringLiteral("Radio Paradise"));
        choose(QStringLiteral("Library"), QStringLiteral("LocalMusic"), QStringLiteral("Local Music"));
        // Back on the screen under it, the row of that screen is marked again.
        h.app().goBack();
        QVERIFY2(e2e::waitUntil([&] { return e2e::markedNavRows(list()) == QStringList{"Radio Paradise"}; }),
                 qPrintable(e2e::markedNavRows(list()).join(u", ")));
    }
};

QTEST_MAIN(TestEndToEndNavigation)
#include "tst_e2e_navigation.moc"
