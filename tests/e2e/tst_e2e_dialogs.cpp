// The window's menu and dialogs over the whole program and fake players on loopback: a browse
// row's context menu read from the player and a row of it chosen once; a question the player
// answers an action with; the input switch asked before it stops what plays; the quality chip's
// technical details; the firmware offer and update confirmations raised by the core, and offers
// for two players one after the other. Each dialog, dark and light, goes to the build folder as
// a PNG for a person to look at.
#include "e2e/harness.h"

#include "bluos/player_address.h"
#include "corvale/core/command.h"
#include "corvale/core/player_table.h"
#include "support/callback_recorder.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// Every item below `from` with this objectName whose `title` property is `title`.
void collectTitled(QQuickItem *from, const QString &name, const QString &title, QList<QQuickItem *> *out)
{
    if (!from)
        return;
    if (from->objectName() == name && from->property("title").toString() == title)
        out->append(from);
    for (QQuickItem *child : from->childItems())
        collectTitled(child, name, title, out);
}

// The rows the track menu's list has made, top to bottom.
QList<QQuickItem *> menuRowItems(QQuickItem *menu)
{
    QList<QQuickItem *> rows;
    QQuickItem *list = e2e::Harness::find(menu, QStringLiteral("rows"));
    QQuickItem *inside = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (inside) {
        for (QQuickItem *child : inside->childItems()) {
            if (child->objectName() == QLatin1String("TrackMenuRowTree") && child->isVisible())
                rows.append(child);
        }
    }
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return rows;
}

// The labels of the track menu's rows, top to bottom.
QStringList menuLabels(QQuickItem *menu)
{
    QStringList labels;
    for (QQuickItem *row : menuRowItems(menu))
        labels.append(row->property("label").toString());
    return labels;
}

QColor pixelAt(const QImage &image, QQuickItem *item, QPointF at)
{
    return image.pixelColor((item->mapToScene(at) * image.devicePixelRatio()).toPoint());
}

bool near(const QColor &seen, const QColor &wanted)
{
    return std::abs(seen.red() - wanted.red()) <= 2 && std::abs(seen.green() - wanted.green()) <= 2
        && std::abs(seen.blue() - wanted.blue()) <= 2;
}

// The window's callbacks on their way to the program's handlers: each one as "name(arguments)"
// with what showed the dialogs when it was made ("menuOpen|offer|firmware|input"). The browse
// list's own reports of the rows in view are passed on unrecorded.
class Passing : public corvale::test::CallbackRecorder {
public:
    Passing(corvale::AppWindow &window, corvale::WindowCallbacks *next) : CallbackRecorder(next), m_window(window) {}

    void record(const char *name, const QVariantList &arguments) override
    {
        const QLatin1String called(name);
        if (called == QLatin1String("rowsVisible") || called == QLatin1String("loadMoreRows"))
            return;
        QStringList texts;
        for (const QVariant &argument : arguments)
            texts.append(argument.toString());
        calls.append(QStringLiteral("%1(%2)").arg(called, texts.join(u',')));
        shownAtCall.append(QStringLiteral("%1|%2|%3|%4")
                               .arg(m_window.menuOpen() ? QStringLiteral("true") : QStringLiteral("false"),
                                    m_window.offerPlayerName(), m_window.firmwarePlayerName(),
                                    m_window.switchInputName()));
    }

    void clear()
    {
        calls.clear();
        shownAtCall.clear();
    }

    QStringList calls;
    QStringList shownAtCall;

private:
    corvale::AppWindow &m_window;
};

} // namespace

class TestEndToEndDialogs : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    // A second player, kept until the program has stopped talking to it.
    std::unique_ptr<fakeplayer::FakePlayer> m_second;
    std::unique_ptr<Passing> m_passing;
    QString m_address;
    corvale::PlayerAddress m_player;

    e2e::Harness &h() const { return *m_run.harness; }

    QQuickItem *titled(const QString &name, const QString &title) const
    {
        QList<QQuickItem *> found;
        collectTitled(h().window()->contentItem(), name, title, &found);
        return found.isEmpty() ? nullptr : found.constFirst();
    }

    QQuickItem *inDialog(const QString &dialog, const QString &name) const
    {
        return e2e::Harness::find(h().item(dialog), name);
    }

    void clickItem(QQuickItem *target, QPointF at = {-1, -1})
    {
        QVERIFY(target);
        if (at.x() < 0)
            at = QPointF(target->width() / 2, target->height() / 2);
        QTest::mouseClick(h().window(), Qt::LeftButton, Qt::NoModifier, target->mapToScene(at).toPoint());
    }

    // The requests to `path` whose target contains `part`.
    int asked(const char *path, const QByteArray &part) const
    {
        int count = 0;
        for (const fakeplayer::Request &request : m_run.fake->requests(path))
            count += request.target.contains(part) ? 1 : 0;
        return count;
    }

    // Pictures of the open dialog in both schemes. Inside its card the card's own colour shows
    // (the backdrop lies under it), and on the accented button the scheme's accent.
    void shootBoth(const QString &dialog, QQuickItem *card, QQuickItem *accented)
    {
        for (const bool dark : {true, false}) {
            const QString file = QStringLiteral("e2e-dialog-%1-%2.png")
                                     .arg(dialog, dark ? QStringLiteral("dark") : QStringLiteral("light"));
            const QImage image = h().shoot(dark, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file));
            QVERIFY2(!image.isNull(), qPrintable(file));
            const QColor inside = pixelAt(image, card, {14, 6});
            QVERIFY2(near(inside, QColor(dark ? "#14171C" : "#FFFFFF")), qPrintable(file + u' ' + inside.name()));
            if (accented) {
                const QColor fill = pixelAt(image, accented, {accented->width() / 2, 4});
                QVERIFY2(near(fill, QColor(dark ? "#38BDF8" : "#0673AD")), qPrintable(file + u' ' + fill.name()));
            }
        }
    }

    // Presses Tab until the button holds the keyboard; false when it never does.
    bool tabTo(QQuickItem *button)
    {
        for (int i = 0; i < 4 && button; ++i) {
            if (button->property("focused").toBool())
                return true;
            h().key(Qt::Key_Tab);
        }
        return button && button->property("focused").toBool();
    }

    // Sends the command into the core as another part of the program would, and waits for the
    // dialog it raises; the dialog's title, or "" when none came.
    QString raised(const corvale::Command &command, const QString &dialog)
    {
        h().onCore([command](corvale::AppContext &context) {
            context.send(command);
            return true;
        });
        if (!e2e::waitUntil([&] { return h().item(dialog) != nullptr; }))
            return {};
        return inDialog(dialog, QStringLiteral("title"))->property("text").toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error), qPrintable(error));
        m_address = e2e::addressOf(*m_run.fake);
        const auto player = corvale::parsePlayerAddress(m_address);
        QVERIFY(player);
        m_player = *player;
        m_passing = std::make_unique<Passing>(h().app(), h().app().callbacks());
        h().app().setCallbacks(m_passing.get());
        h().window()->requestActivate();
    }

    void init()
    {
        if (m_passing)
            m_passing->clear();
    }

    void cleanupTestCase()
    {
        m_run.stop();
        m_second.reset();
        m_passing.reset();
    }

    // The actions button of a row asks the player for its menu; the menu opens beside the row
    // with the player's entries; a double click on an entry closes it and runs the entry once.
    void rowMenuRunsAnActionOnce()
    {
        QVERIFY2(e2e::waitUntil([&] { return titled(QStringLiteral("BrowseRowView"), QStringLiteral("So What")); }),
                 "the home screen's rows did not show");
        QQuickItem *row = titled(QStringLiteral("BrowseRowView"), QStringLiteral("So What"));
        clickItem(e2e::Harness::find(row, QStringLiteral("actions")));
        QVERIFY2(e2e::waitUntil([&] { return asked("/ui/ContextMenu", "songid=5001") == 1; }),
                 "the row's menu was not asked for");
        QVERIFY(e2e::waitUntil([&] { return h().app().menuOpen() && h().item(QStringLiteral("TrackMenuTree")); }));
        QQuickItem *menu = h().item(QStringLiteral("TrackMenuTree"));
        QTRY_COMPARE_WITH_TIMEOUT(
            menuLabels(menu),
            QStringList({QStringLiteral("Play now"), QStringLiteral("Add to the queue"),
                         QStringLiteral("Technical information"), QStringLiteral("Go to the artist")}),
            5000);
        // Every entry has its icon: the one its words name, else the generic one.
        for (QQuickItem *entry : menuRowItems(menu)) {
            const QString label = entry->property("label").toString();
            QVERIFY2(!entry->property("icon").toUrl().isEmpty(), qPrintable(label));
            QQuickItem *icon = e2e::Harness::find(entry, QStringLiteral("icon"));
            QVERIFY2(icon && e2e::waitUntil([&] { return icon->property("drawn").toBool(); }, 3s), qPrintable(label));
        }
        const QString header = e2e::Harness::find(menu, QStringLiteral("subtitle"))->property("text").toString() + u'|'
            + e2e::Harness::find(menu, QStringLiteral("TrackMenuTextTree"))->property("text").toString();
        QVERIFY2(header.contains(QStringLiteral("Kind of Blue")) && header.contains(QStringLiteral("Miles Davis")),
                 qPrintable(header));

        // The menu's top right corner lies just below the row's right end.
        const QPointF corner = row->mapToScene(QPointF(0, 0));
        QCOMPARE(h().window()->property("menuX").toReal(), corner.x() + row->width());
        QCOMPARE(h().window()->property("menuY").toReal(), corner.y());
        QQuickItem *card = e2e::Harness::find(menu, QStringLiteral("card"));
        const qreal width = h().window()->width();
        const qreal height = h().window()->height();
        QTRY_COMPARE_WITH_TIMEOUT(
            card->x(), std::max(18.0, std::min(corner.x() + row->width() - 320, std::max(18.0, width - 338))), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(
            card->y(), std::max(18.0, std::min(corner.y() + 34, std::max(18.0, height - card->height() - 96))), 3000);
        QCOMPARE(h().window()->activeFocusItem(), e2e::Harness::find(menu, QStringLiteral("menuKeys")));

        shootBoth(QStringLiteral("menu"), card, nullptr);

        // The core keeps the menu it read from this player.
        QVERIFY(h().onCore([address = m_address](corvale::AppContext &context) {
            return context.state.contextMenu.has_value() && context.state.menuPlayer
                && context.state.menuPlayer->toString() == address;
        }));

        QQuickItem *playNow = nullptr;
        for (QQuickItem *entry : menuRowItems(menu)) {
            if (entry->property("label").toString() == QLatin1String("Play now"))
                playNow = entry;
        }
        QVERIFY(playNow);
        const int number = playNow->property("itemIndex").toInt();
        m_passing->clear();
        const QPoint at = playNow->mapToScene(QPointF(100, 22)).toPoint();
        e2e::readQuestion();
        QTest::mouseDClick(h().window(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!h().app().menuOpen());
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("TrackMenuTree")) == nullptr; }, 3s));
        QCOMPARE(m_passing->calls, QStringList{QStringLiteral("chooseTrackMenuItem(%1)").arg(number)});
        QVERIFY2(m_passing->shownAtCall.constLast().startsWith(u"false|"), "the menu was closed before it chose");
        QVERIFY2(e2e::waitUntil([&] { return asked("/Add", "playnow=1&service=Tidal&albumid=1001") >= 1; }, 2s),
                 "the chosen entry did not reach the player");
        QVERIFY(asked("/Add", "playnow=1") <= 1);
    }

    // A player's menu of thousands of entries: the card stays inside the window with its rows
    // scrolling, only the rows in view are made, and the keyboard's ring reaches the last entry,
    // whose own request reaches the player, once.
    void longMenuScrollsInsideTheWindow()
    {
        QByteArray menu = R"(<?xml version="1.0" encoding="UTF-8"?><contextMenu title="Box Set" subTitle="Various">)";
        for (int n = 0; n < 3000; ++n)
            menu += "<item title=\"Play disc " + QByteArray::number(n)
                + "\"><action type=\"player-link\" URI=\"/Add?playnow=1&amp;disc=" + QByteArray::number(n)
                + "\"/></item>";
        menu += "</contextMenu>";
        m_run.fake->route("GET", "/ui/ContextMenu", fakeplayer::Reply::xml(menu));
        const auto restore = qScopeGuard([this] {
            m_run.fake->route(
                "GET", "/ui/ContextMenu",
                fakeplayer::Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("ContextMenu.xml"))));
        });
        QVERIFY(e2e::waitUntil([&] { return h().app().queueRows().count() > 0; }));
        h().app().queueRowMenu(0);
        QQuickItem *list = nullptr;
        QVERIFY2(e2e::waitUntil([&] {
                     list = inDialog(QStringLiteral("TrackMenuTree"), QStringLiteral("rows"));
                     return h().app().menuOpen() && list && list->property("count").toInt() == 3000;
                 }),
                 "the long menu did not open");
        QQuickItem *card = inDialog(QStringLiteral("TrackMenuTree"), QStringLiteral("card"));
        QTRY_VERIFY(card->y() + card->height() <= h().window()->height() - 96 + 0.5);
        QVERIFY(card->y() >= 18);
        QVERIFY(list->property("interactive").toBool());
        QQuickItem *menuItem = h().item(QStringLiteral("TrackMenuTree"));
        const qsizetype made = menuRowItems(menuItem).size();
        QVERIFY2(made > 0 && made < 60, qPrintable(QString::number(made)));

        h().key(Qt::Key_Up);
        const QList<QQuickItem *> rows = menuRowItems(menuItem);
        const auto last = std::find_if(rows.begin(), rows.end(),
                                       [](QQuickItem *row) { return row->property("index").toInt() == 2999; });
        QVERIFY2(last != rows.end(), "the last row was not brought into view");
        QVERIFY((*last)->property("current").toBool());
        const QPointF top = (*last)->mapToItem(list, QPointF(0, 0));
        QVERIFY(top.y() >= -0.5 && top.y() + (*last)->height() <= list->height() + 0.5);
        shootBoth(QStringLiteral("long-menu"), card, nullptr);
        m_passing->clear();
        h().key(Qt::Key_Return);
        QVERIFY(!h().app().menuOpen());
        QCOMPARE(m_passing->calls, QStringList{QStringLiteral("chooseTrackMenuItem(2999)")});
        QVERIFY2(e2e::waitUntil([&] { return asked("/Add", "disc=2999") == 1; }),
                 "the last entry did not reach the player");
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("TrackMenuTree")) == nullptr; }, 3s));
        QCOMPARE(asked("/Add", "disc="), 1);
    }

    // A row whose action the player answers with a question: Escape leaves it unasked, the
    // accented answer runs the confirmed action on the player.
    void questionFromAScreen()
    {
        QQuickItem *row = titled(QStringLiteral("BrowseRowView"), QStringLiteral("Remove the Sunday playlist"));
        QVERIFY(row);
        clickItem(row, {60, row->height() / 2});
        QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("AskingTree")) != nullptr; }),
                 "the player's question was not shown");
        QCOMPARE(inDialog(QStringLiteral("AskingTree"), QStringLiteral("title"))->property("text").toString(),
                 QStringLiteral("Remove the playlist?"));
        QCOMPARE(inDialog(QStringLiteral("AskingTree"), QStringLiteral("explanation"))->property("text").toString(),
                 QStringLiteral("Sunday goes from your TIDAL playlists for good."));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("AskingTree")) == nullptr; }, 3s));
        QCOMPARE(asked("/ui/DeletePlaylist", "confirm=1"), 0);
        QVERIFY2(m_passing->calls.endsWith(QStringLiteral("chooseMenuItem(-1)")),
                 qPrintable(m_passing->calls.join(u' ')));

        clickItem(row, {60, row->height() / 2});
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("AskingTree")) != nullptr; }));
        QQuickItem *keep = inDialog(QStringLiteral("AskingTree"), QStringLiteral("answer0"));
        QQuickItem *remove = inDialog(QStringLiteral("AskingTree"), QStringLiteral("answer1"));
        QVERIFY(keep && remove);
        QCOMPARE(keep->property("text").toString(), QStringLiteral("Keep it"));
        QCOMPARE(remove->property("text").toString(), QStringLiteral("Remove"));
        QVERIFY2(remove->property("primary").toBool(), "the answer with an action is the accented one");
        QVERIFY(!keep->property("primary").toBool());

        shootBoth(QStringLiteral("asking"), inDialog(QStringLiteral("AskingTree"), QStringLiteral("asked")), remove);

        QVERIFY(tabTo(remove));
        m_passing->clear();
        h().key(Qt::Key_Return);
        QVERIFY2(e2e::waitUntil([&] { return asked("/ui/DeletePlaylist", "playlist=7&confirm=1") == 1; }),
                 "the confirmed action did not reach the player");
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("AskingTree")) == nullptr; }, 3s));
        QCOMPARE(m_passing->calls.mid(0, 1), QStringList{QStringLiteral("chooseMenuItem(1)")});
    }

    // An input chosen while the player plays asks first: Return right away keeps what plays;
    // Tab then Return switches.
    void inputSwitchAsksFirst()
    {
        QVERIFY(e2e::waitUntil([&] { return titled(QStringLiteral("navRow"), QStringLiteral("Optical")); }));
        QVERIFY(h().chosenRow().playing);
        QQuickItem *optical = titled(QStringLiteral("navRow"), QStringLiteral("Optical"));
        clickItem(optical, {60, optical->height() / 2});
        QVERIFY2(e2e::waitUntil([&] { return h().item(QStringLiteral("InputSwitchTree")) != nullptr; }),
                 "no question before the switch");
        QCOMPARE(inDialog(QStringLiteral("InputSwitchTree"), QStringLiteral("title"))->property("text").toString(),
                 QStringLiteral("Switch to Optical?"));
        m_passing->clear();
        h().key(Qt::Key_Return);
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("InputSwitchTree")) == nullptr; }, 3s));
        QTest::qWait(200);
        QCOMPARE(asked("/Play", "url=Capture"), 0);
        QCOMPARE(m_passing->calls, QStringList{QStringLiteral("answerQuestion(false)")});
        QCOMPARE(m_passing->shownAtCall, QStringList{QStringLiteral("false|||")});

        clickItem(optical, {60, optical->height() / 2});
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("InputSwitchTree")) != nullptr; }));
        QQuickItem *accept = inDialog(QStringLiteral("InputSwitchTree"), QStringLiteral("accept"));
        shootBoth(QStringLiteral("input"), inDialog(QStringLiteral("InputSwitchTree"), QStringLiteral("ask")), accept);
        h().key(Qt::Key_Tab);
        QVERIFY(accept->property("focused").toBool());
        m_passing->clear();
        h().key(Qt::Key_Return);
        QVERIFY2(e2e::waitUntil([&] { return asked("/Play", "url=Capture%3Aspdif") == 1; }),
                 "the switch did not reach the player");
        QVERIFY(h().app().switchInputName().isEmpty());
        QCOMPARE(m_passing->calls.mid(0, 1), QStringList{QStringLiteral("answerQuestion(true)")});
        QCOMPARE(m_passing->shownAtCall.constFirst(), QStringLiteral("false|||"));
    }

    // The transport bar's quality chip asks the player for the playing track's menu, and the
    // core runs its technical-information entry on the player at once.
    void streamDetailsChipRunsTheTechnicalDetails()
    {
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("StreamDetailsTree")) != nullptr; }));
        QQuickItem *touch = e2e::Harness::find(h().item(QStringLiteral("StreamDetailsTree")), QStringLiteral("touch"));
        QVERIFY(touch);
        const int menusBefore = int(m_run.fake->requests("/ui/ContextMenu").size());
        m_passing->clear();
        clickItem(touch);
        QCOMPARE(m_passing->calls, QStringList{QStringLiteral("nowPlayingMenu()")});
        QVERIFY2(e2e::waitUntil([&] { return m_run.fake->requests("/ui/ContextMenu").size() > menusBefore; }),
                 "the playing track's menu was not asked for");
        QVERIFY2(e2e::waitUntil([&] { return asked("/ui/BriefInfo", "service=Tidal&albumid=1001") == 1; }),
                 "the technical details were not asked for");
        QVERIFY2(!h().app().menuOpen(), "the details open without a menu to choose from");
    }

    // The core names a player with newer firmware; "Show me" goes on to ask the player about it.
    void firmwareOfferFromTheCore()
    {
        QCOMPARE(raised(corvale::Command::FirmwareWaiting{m_player}, QStringLiteral("FirmwareOfferTree")),
                 QStringLiteral("Update available for Living Room"));
        QQuickItem *accept = inDialog(QStringLiteral("FirmwareOfferTree"), QStringLiteral("accept"));
        shootBoth(QStringLiteral("offer"), inDialog(QStringLiteral("FirmwareOfferTree"), QStringLiteral("notice")),
                  accept);
        m_passing->clear();
        clickItem(accept);
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("FirmwareOfferTree")) == nullptr; }, 3s));
        QCOMPARE(m_passing->calls.mid(0, 1), QStringList{QStringLiteral("answerOffer(true)")});
        QCOMPARE(m_passing->shownAtCall.constFirst(), QStringLiteral("false|||"));
        // The core takes the offer and opens the player's help page, where its firmware is checked.
        QVERIFY2(e2e::waitUntil([&] {
                     return h().onCore([](corvale::AppContext &context) {
                         return !context.firmwareOffer && context.state.page.is<corvale::PageKind::Help>();
                     });
                 }),
                 "the core did not take the offer");
    }

    // The last question before an update: Escape and a click outside leave it; "Not now" takes it
    // away, and the core forgets the update it held.
    void firmwareUpdateAnsweredByItsButtonsOnly()
    {
        QCOMPARE(raised(corvale::Command::ConfirmFirmwareUpdate{m_player}, QStringLiteral("FirmwareUpdateTree")),
                 QStringLiteral("Update Living Room?"));
        const auto pending = [&] {
            return h().onCore([](corvale::AppContext &context) { return context.state.pendingUpdate.has_value(); });
        };
        QVERIFY(pending());
        h().key(Qt::Key_Escape);
        QTest::mouseClick(h().window(), Qt::LeftButton, Qt::NoModifier, QPoint(6, int(h().window()->height() / 2)));
        QTest::qWait(200);
        QVERIFY(h().item(QStringLiteral("FirmwareUpdateTree")) != nullptr);
        QVERIFY(pending());

        QQuickItem *accept = inDialog(QStringLiteral("FirmwareUpdateTree"), QStringLiteral("accept"));
        shootBoth(QStringLiteral("update"), inDialog(QStringLiteral("FirmwareUpdateTree"), QStringLiteral("firmware")),
                  accept);
        QCOMPARE(m_passing->calls, QStringList());
        clickItem(inDialog(QStringLiteral("FirmwareUpdateTree"), QStringLiteral("decline")));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("FirmwareUpdateTree")) == nullptr; }, 3s));
        QCOMPARE(m_passing->calls, QStringList{QStringLiteral("answerUpdate(false)")});
        QCOMPARE(m_passing->shownAtCall, QStringList{QStringLiteral("false|||")});
        QVERIFY2(e2e::waitUntil([&] { return !pending(); }), "the core still holds the update");
    }

    // Offers for two players come one at a time: declining the first with Escape brings the
    // second in a dialog of its own, which again starts on "Not now".
    void offersComeOneAtATime()
    {
        m_second = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(m_second);
        const QString kitchenAddress = e2e::addressOf(*m_second);
        h().app().addPlayer(kitchenAddress);
        QVERIFY(e2e::waitUntil([&] { return h().inTable(kitchenAddress); }));
        QVERIFY(e2e::waitUntil([&] {
            return h().onCore([kitchenAddress](corvale::AppContext &context) {
                const auto player = corvale::parsePlayerAddress(kitchenAddress);
                return player && corvale::playerName(context, *player).value_or(QString()) == QLatin1String("Kitchen");
            });
        }));

        QCOMPARE(raised(corvale::Command::FirmwareWaiting{m_player}, QStringLiteral("FirmwareOfferTree")),
                 QStringLiteral("Update available for Living Room"));
        h().onCore([kitchenAddress](corvale::AppContext &context) {
            context.send(corvale::Command::FirmwareWaiting{*corvale::parsePlayerAddress(kitchenAddress)});
            return true;
        });
        QPointer<QQuickItem> first = h().item(QStringLiteral("FirmwareOfferTree"));
        h().key(Qt::Key_Tab);
        QVERIFY(inDialog(QStringLiteral("FirmwareOfferTree"), QStringLiteral("accept"))->property("focused").toBool());
        m_passing->clear();
        h().key(Qt::Key_Escape);
        QVERIFY2(e2e::waitUntil([&] {
                     QQuickItem *title = inDialog(QStringLiteral("FirmwareOfferTree"), QStringLiteral("title"));
                     return title
                         && title->property("text").toString() == QLatin1String("Update available for Kitchen");
                 }),
                 "the second offer did not follow");
        QVERIFY2(first.isNull(), "the second offer is a dialog of its own");
        QCOMPARE(m_passing->calls, QStringList{QStringLiteral("answerOffer(false)")});
        QCOMPARE(m_passing->shownAtCall, QStringList{QStringLiteral("false|||")});
        QVERIFY(inDialog(QStringLiteral("FirmwareOfferTree"), QStringLiteral("decline"))->property("focused").toBool());
        e2e::readQuestion();
        clickItem(inDialog(QStringLiteral("FirmwareOfferTree"), QStringLiteral("decline")));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("FirmwareOfferTree")) == nullptr; }, 3s));
        QVERIFY(e2e::waitUntil(
            [&] { return h().onCore([](corvale::AppContext &context) { return !context.firmwareOffer; }); }));
    }
};

QTEST_MAIN(TestEndToEndDialogs)
#include "tst_e2e_dialogs.moc"
