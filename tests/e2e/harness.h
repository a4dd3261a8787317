// The whole program in one test process: the real window (AppWindow.qml, offscreen), the core on
// its thread, the command channel and the callbacks, built by the same AppRun as main(), with
// short timings, a stored-files folder of the test's own and fake players on loopback.
#pragma once

#include "corvale/core/core_timings.h"
#include "corvale/core/corethread.h"
#include "corvale/store/store.h"
#include "corvale/window/app_window.h"
#include "fakeplayer/fakeplayer.h"
#include "ui/app_setup.h"

#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace e2e {

// Pacing and back-off a few hundred times faster than the program's, so a test runs in seconds.
corvale::CoreTimings shortTimings();

// A fake player on 127.0.0.1 serving the sample documents under `name` (and the MAC `mac`, when
// given), its long-poll "second" shortened so a held /Status comes back within a second or two;
// at `port`, or a free one when 0. Null when it could not start.
std::unique_ptr<fakeplayer::FakePlayer> startFake(const QString &name, const QString &mac = {}, quint16 port = 0);
// "127.0.0.1:<port>", the text a user types to add the fake.
QString addressOf(const fakeplayer::FakePlayer &fake);
// The fake's sample /Status under another etag, with other values put in (element name → text;
// an element the sample lacks is added).
QByteArray statusWith(const QByteArray &etag, const QList<std::pair<QByteArray, QByteArray>> &fields);

// Waits as a reader does before answering a question that just came on screen: a press sooner
// than the desktop's double-click interval after it answers nothing.
void readQuestion();

// The middle of `item`, in the window's coordinates.
QPointF middleOf(const QQuickItem *item);
// A left click in the middle of `target`, whether or not it is shown or enabled (the test of a
// press that must do nothing clicks where it stands all the same).
void clickAt(QQuickWindow *window, QQuickItem *target);
// The first item from `from` down (itself included) named `objectName` (any name when empty)
// whose property `name` is `value`; with `shownOnly`, only a visible one counts.
QQuickItem *findWith(QQuickItem *from, const QString &objectName, const char *name, const QVariant &value,
                     bool shownOnly = false);
// How many requests the fake took to `path` whose target contains `part`.
int asked(const fakeplayer::FakePlayer &fake, const QByteArray &path, const QByteArray &part = {});
// The title of the browse row at the top edge of `list`: the highest shown row whose top lies
// less than half its height above the list's; empty for none.
QString topRowTitle(QQuickItem *list);
// The titles of the navigation rows from `from` down that are marked as current.
QStringList markedNavRows(QQuickItem *from);
// The pointer moved from `from` to `to` (window coordinates) in steps of at most 4 px up or down,
// as a hand moves it.
void glide(QQuickWindow *window, QPointF from, QPointF to);
// The delegate that the list view `list` has made for row `index`, null when it has made none.
QQuickItem *rowAt(QQuickItem *list, int index);
// The middle of the track part of the queue list's row `index` as the window shows it (its
// place, whatever a drag does); a null point when the row is not made.
QPointF trackCentre(QQuickItem *list, int index);

// Turns the event loop until `done` holds or `limit` passes; true when it held.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Quick clicks at `at` (window coordinates) as a hand makes them: a click, the window left to show
// what it did (until `shown` holds, when given), and the next click at the same place, stamped with
// the time that really passed in between (which is what the desktop tells a double click by). The
// first click pairs with no earlier one, and QTest's next click pairs with none of them. The
// clicks must all come within one double-click interval of the first: the test fails otherwise.
void quickClicks(QWindow *window, QPointF at, int count, const std::function<bool()> &shown = {});
inline void doubleClick(QWindow *window, QPointF at, const std::function<bool()> &shown = {})
{
    quickClicks(window, at, 2, shown);
}

// Two clicks at `at` (window coordinates) whose presses come `gap` apart on the input clock, the
// button held `firstHold` and `secondHold` (0: a tap, press and release at once, as a touchpad or
// `xdotool click` sends them). Between them the window is left to show what the first click did
// for the rest of the gap, and until `shown` holds when given; the stamps keep to `gap` however
// long that takes, as a busy machine handles input late. The first click pairs with no earlier
// one, and QTest's next click pairs with neither.
void clickTwice(QWindow *window, QPointF at, std::chrono::milliseconds gap, std::chrono::milliseconds firstHold,
                std::chrono::milliseconds secondHold, const std::function<bool()> &shown = {});

// The longest time between two turns of a 20 ms timer on the GUI thread since it was made or
// last reset: how long the window went without drawing or taking input.
class GuiGaps {
public:
    GuiGaps();
    void reset();
    // The gap under way counts too.
    qint64 longest() const;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

class Harness {
public:
    // One run of the program over the stored files in `storeFolder` (made when missing).
    explicit Harness(const QString &storeFolder);
    // Ends the run in the program's exit order.
    ~Harness();
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    // Builds and starts everything; false with the reason in errorText.
    bool start(QString *errorText);
    // Changes the run's timings and client limits (after the short ones) before start.
    std::function<void(corvale::RootOptions &)> tune;
    // The program's exit: callbacks off, stored files flushed, core stopped.
    void finish() { m_run.finish(); }

    corvale::AppWindow &app() { return m_run.window(); }
    QQmlApplicationEngine &engine() { return m_run.engine(); }
    QQuickWindow *window() const { return m_run.rootWindow(); }
    corvale::CoreThread &core() const { return *m_run.core(); }
    corvale::AppContextPtr context() const { return m_run.context(); }

    // Runs the closure on the core thread with the core's context and gives its result.
    template <typename F>
    auto onCore(F &&closure) const
    {
        const corvale::AppContextPtr context = m_run.context();
        return m_run.core()->call([&closure, context] { return closure(*context); });
    }

    // Whether the address is in the core's player table.
    bool inTable(const QString &address) const;
    // Whether the player's card says it answers (false also when it is not in the table).
    bool answering(const QString &address) const;
    // The core's chosen player, empty for none.
    QString chosen() const;
    // The path of the browse screen on top, empty for none.
    QString topPath() const;
    // Whether the core has read the players file (and adopted what it remembers).
    bool knownPlayersLoaded() const;
    // Whether the program's publishers write into the window (not the silent stand-in).
    bool windowFollowsCore() const;
    // The chosen player's row in the window, or an empty row.
    corvale::PlayerItem chosenRow();
    // The titles of the queue's rows in the window, top to bottom.
    QStringList queueTitles();

    // The window's item with this objectName, searched through the visual tree (which also holds
    // what loaders and repeaters made); null when there is none.
    QQuickItem *item(const QString &objectName) const;
    // The same below `from`.
    static QQuickItem *find(QQuickItem *from, const QString &objectName);
    // The settings list's row whose caption reads `label`, scrolled into view when the list has
    // not made it yet; null while there is none. Look it up afresh after a change: new rows are
    // new items.
    QQuickItem *settingRow(const QString &label);
    // The accessible name of the item (or of the first inner item that has one).
    QString accessibleName(const QString &objectName) const;

    // Adds the fake as a user types its address, and waits until the window shows it playing;
    // false when it does not.
    bool addPlaying(const fakeplayer::FakePlayer &fake);
    // Switches the palette to the dark or the light scheme, lets every fade settle and saves the
    // window as `path`; the picture, null when the scheme could not be set or nothing was saved.
    QImage shoot(bool dark, const QString &path);
    // Saves the window in both schemes, as "<stem>-dark.png" and "<stem>-light.png" in `folder`;
    // the first file that could not be saved, empty when both were.
    QString shootBoth(const QString &folder, const QString &stem);

    // Clicks the middle of a visible item; false when it is missing or hidden.
    bool click(const QString &objectName);
    bool click(QQuickItem *target);
    // Presses and releases a key in the window.
    void key(Qt::Key key);
    // Types the text key by key, as a user does (Latin-1 characters).
    void type(const QString &text);

private:
    corvale::StoredFiles m_files;
    corvale::ui::AppRun m_run;
};

// The rows of a test's `_data` for pictures in both schemes: columns "dark" (bool) and "file"
// ("<stem>-dark.png", "<stem>-light.png").
void schemeRows(const QString &stem);

// One fake player, started, and one run of the program over `storeFolder` that has added it and
// shows it playing: the set-up of the tests that share one player across their functions.
struct PlayingRun {
    std::unique_ptr<fakeplayer::FakePlayer> fake;
    std::unique_ptr<Harness> harness;
    // Handed to the harness before it starts (Harness::tune).
    std::function<void(corvale::RootOptions &)> tune;

    // Starts the fake, gives it the test's own `routes` (when set), starts the program and waits
    // until the window shows the fake playing. False with the reason in errorText.
    bool start(const QString &storeFolder, const QString &playerName, QString *errorText,
               const std::function<void(fakeplayer::FakePlayer &)> &routes = {});
    // The program first, then the player it talks to.
    void stop()
    {
        harness.reset();
        fake.reset();
    }
};

} // namespace e2e
