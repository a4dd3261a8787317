#pragma once
// What the whole-program tests of the queue pane share: one run of the window against the fake
// player Study, the pane's rows and buttons as the user sees them, and the user's own moves on
// them (a click, a drag, the Edit button, a player chosen in the popup).
#include "e2e/harness.h"

#include "corvale/core/app_context.h"
#include "corvale/core/player_table.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace e2e {

// "Song 1", "Song 2", … for the numbered songs of a fake's queue.
inline QStringList numberedTitles(const QList<quint32> &songs)
{
    QStringList out;
    for (const quint32 song : songs)
        out.append(QStringLiteral("Song %1").arg(song));
    return out;
}

// The menu of the home screen's "So What" row, with the ways of putting an album in the queue.
inline const QByteArray albumMenu = R"(<?xml version="1.0" encoding="UTF-8"?>
<contextMenu title="Kind of Blue" subTitle="Miles Davis">
  <item title="Play next">
    <action type="add" URI="/Add?playnow=-1&amp;service=Tidal&amp;albumid=1001" notification="Kind of Blue plays next"/>
  </item>
  <item title="Add to the queue">
    <action type="add" URI="/Add?service=Tidal&amp;albumid=1001" notification="Added Kind of Blue"/>
  </item>
</contextMenu>
)";

class QueuePaneTest : public QObject {
protected:
    e2e::PlayingRun m_run;
    QTemporaryDir m_store;
    // A second player, for the tests that need one; started by them.
    std::unique_ptr<fakeplayer::FakePlayer> m_den;
    // Every notice the window has shown, in order.
    QStringList m_told;

    // Starts the window on Study serving an editable queue of `length` songs (its id `queueId`)
    // and the album menu, with commands settling after `settle` and a notice per failure.
    void startOnStudy(int length, quint32 queueId, std::chrono::milliseconds settle)
    {
        QVERIFY(m_store.isValid());
        m_run.tune = [settle](corvale::RootOptions &options) {
            options.timings.failureNoticeQuiet = std::chrono::milliseconds(50);
            options.timings.reportSettle = settle;
        };
        const auto routes = [length, queueId](fakeplayer::FakePlayer &fake) {
            fake.serveEditableQueue(length, queueId);
            fake.route("GET", "/ui/ContextMenu", fakeplayer::Reply::xml(albumMenu));
        };
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Study"), &error, routes), qPrintable(error));
        connect(&h().app(), &corvale::AppWindow::toastSerialChanged, this,
                [this] { m_told.append(h().app().toastText()); });
        window()->requestActivate();
        QVERIFY(e2e::waitUntil([&] { return homeRow(QStringLiteral("So What")) != nullptr; }));
    }
    void stopRun()
    {
        m_run.stop();
        m_den.reset();
    }
    // Study chosen once nothing is under way, the pane out of edit mode with nothing to confirm.
    void backOnStudy()
    {
        QVERIFY(e2e::waitUntil([&] { return !queueUnderWay(); }));
        if (h().chosen() != studyAddress())
            h().app().selectPlayer(studyAddress());
        QVERIFY(e2e::waitUntil([&] { return h().chosen() == studyAddress(); }));
        QQuickItem *pane = h().item(QStringLiteral("QueuePaneTree"));
        QVERIFY(pane);
        pane->setProperty("editing", false);
        pane->setProperty("confirmIndex", -1);
    }

    e2e::Harness &h() const { return *m_run.harness; }
    QQuickWindow *window() const { return h().window(); }
    fakeplayer::FakePlayer &study() const { return *m_run.fake; }
    QString studyAddress() const { return e2e::addressOf(study()); }

    // Reads Study's record on the core.
    template <typename F>
    auto onStudy(F &&read) const
    {
        const auto address = corvale::parsePlayerAddress(studyAddress());
        return h().onCore([&](corvale::AppContext &context) {
            const corvale::PlayerRecord *record = address ? corvale::findPlayer(context, *address) : nullptr;
            return read(record);
        });
    }
    // The id of the queue the core holds for Study, -1 for none.
    qint64 storedQueueId() const
    {
        return onStudy([](const corvale::PlayerRecord *record) {
            return record && record->cachedQueue && record->cachedQueue->id ? qint64(*record->cachedQueue->id)
                                                                            : qint64(-1);
        });
    }

    QStringList titles() const { return h().queueTitles(); }
    int pendingAt(int row) const { return h().app().queueRows().rows().value(row).pendingEdit; }
    bool anyPending() const
    {
        const auto &rows = h().app().queueRows().rows();
        return std::any_of(rows.cbegin(), rows.cend(), [](const corvale::QueueItem &row) { return row.pendingEdit; });
    }

    // A change of Study's queue is under way: an edit, a clear, an album played or added.
    bool queueUnderWay() const
    {
        return onStudy([](const corvale::PlayerRecord *record) { return record && record->underWay.changesQueue(); });
    }
    // Nothing more will read Study's queue: nothing is under way, no read runs, and the queue
    // stored is the one the status names.
    bool readsAtRest() const
    {
        return onStudy([](const corvale::PlayerRecord *record) {
            return record && record->underWay.commands.isEmpty() && !record->queueReads->running && record->cachedQueue
                && record->lastStatus && record->cachedQueue->id && record->cachedQueue->id == record->lastStatus->pid;
        });
    }
    // The player has made every change, the window shows what it holds, and nothing is marked.
    bool settledOn(const QStringList &expected) const
    {
        return !queueUnderWay() && numberedTitles(study().queueOrder()) == expected && titles() == expected
            && !anyPending();
    }

#ifdef SCREENSHOT_DIR
    // The window in both schemes, in the build folder.
    void shootBoth(const QString &stem)
    {
        const QString failed = h().shootBoth(QStringLiteral(SCREENSHOT_DIR), stem);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
#endif

    QQuickItem *list() const
    {
        return h().item(QStringLiteral("queue-list"));
    }
    QQuickItem *rowAt(int index) const
    {
        return e2e::rowAt(list(), index);
    }
    // The middle of a row's track part as the window shows it.
    QPointF trackCentre(int index) const
    {
        return e2e::trackCentre(list(), index);
    }
    // The pane's action button with this caption.
    QQuickItem *actionButton(const QString &caption) const
    {
        return e2e::findWith(h().item(QStringLiteral("QueuePaneTree")), QString(), "text", caption, true);
    }
    // The middle of the remove button of the row at `index`, in edit mode.
    QPointF trashOf(int index) const
    {
        QQuickItem *remove = e2e::Harness::find(rowAt(index), QStringLiteral("remove"));
        return remove && remove->isVisible() ? e2e::middleOf(remove) : QPointF();
    }

    void settle() const
    {
        QVERIFY(QQuickTest::qWaitForPolish(window()));
    }
    void click(QPointF at) const
    {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }

    void drag(int from, int to) const
    {
        const QPointF start = trackCentre(from);
        const QPointF end = trackCentre(to);
        QVERIFY(!start.isNull() && !end.isNull());
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
        e2e::glide(window(), start, end);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());
    }

    void startEditing()
    {
        QQuickItem *edit = nullptr;
        QVERIFY2(e2e::waitUntil([&] { return (edit = actionButton(QStringLiteral("Edit"))) != nullptr; }),
                 "the queue's actions did not show");
        settle();
        click(e2e::middleOf(edit));
        QVERIFY2(e2e::waitUntil([&] { return !trashOf(0).isNull(); }), "the queue did not go into edit mode");
        settle();
    }

    // Saves the queue as a playlist named `name` with the pane's Save, as the user does, on a
    // Study that holds its answer until released; returns once the /Save waits.
    void saveWithTheAnswerHeld(const QString &name)
    {
        fakeplayer::Reply saved = fakeplayer::Reply::xml("<saved><entries>12</entries></saved>\n");
        saved.hold = true;
        study().route("GET", "/Save", saved);
        QQuickItem *save = nullptr;
        QVERIFY(e2e::waitUntil([&] { return (save = actionButton(QStringLiteral("Save"))) != nullptr; }));
        settle();
        click(e2e::middleOf(save));
        QVERIFY(e2e::waitUntil([&] { return h().item(QStringLiteral("saveForm")) != nullptr; }));
        h().type(name);
        h().key(Qt::Key_Return);
        QVERIFY(e2e::waitUntil([&] { return study().heldCount() == 1; }));
    }

    QQuickItem *homeRow(const QString &title) const
    {
        return e2e::findWith(window()->contentItem(), QStringLiteral("BrowseRowView"), "title", title, true);
    }

    // Opens the menu of the home screen's "So What" row (the fake serving albumMenu) and gives its
    // entry `label` once the menu has come to rest, read; null when it does not show.
    QQuickItem *albumMenuEntry(const QString &label)
    {
        QQuickItem *actions = e2e::Harness::find(homeRow(QStringLiteral("So What")), QStringLiteral("actions"));
        if (!actions)
            return nullptr;
        click(e2e::middleOf(actions));
        QQuickItem *entry = nullptr;
        const bool shown = e2e::waitUntil([&] {
            return (entry = e2e::findWith(h().item(QStringLiteral("TrackMenuTree")), QStringLiteral("TrackMenuRowTree"),
                                          "label", label, true));
        });
        QQuickItem *menu = h().item(QStringLiteral("TrackMenuTree"));
        QQuickItem *card = menu ? e2e::Harness::find(menu, QStringLiteral("card")) : nullptr;
        if (!shown || !card)
            return nullptr;
        // Faded in, its card in its place.
        if (!e2e::waitUntil([&] {
                return h().item(QStringLiteral("menu-fade"))->opacity() == 1.0
                    && card->y() == menu->property("restingY").toReal();
            }))
            return nullptr;
        e2e::readQuestion();
        return entry;
    }

    // Chooses a player in the players popup, as the user does.
    void choose(const QString &name, const QString &address)
    {
        QVERIFY(h().click(QStringLiteral("pick")));
        QQuickItem *card = nullptr;
        QVERIFY2(e2e::waitUntil([&] {
                     card = e2e::findWith(h().item(QStringLiteral("playersPanel")), QStringLiteral("deviceCard"),
                                          "name", name, true);
                     return card != nullptr;
                 }),
                 "the players popup did not show the player");
        settle();
        click(card->mapToScene(QPointF(60, 30)));
        QVERIFY2(e2e::waitUntil([&] { return h().chosen() == address && !h().item(QStringLiteral("playersPanel")); }),
                 "the player was not chosen");
    }
};

} // namespace e2e
