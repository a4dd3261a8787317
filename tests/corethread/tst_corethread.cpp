// The core thread, the command channel into it, closures posted back to the GUI thread
// and stopping a sleeping task.
#include "corvale/core/callbacks.h"
#include "corvale/core/channel.h"
#include "corvale/core/corethread.h"
#include "corvale/core/posttogui.h"
#include "corvale/core/stop.h"

#include "watchdog.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using corvale::Channel;
using corvale::CoreThread;

namespace {

// `sender` indexes the three-element `next` array in the ordering test, so it has to stay within 0
// to 2; `n` is that sender's own running number, counted from 0.
struct Item {
    int sender;
    int n;
};

// Filled on the core thread by `drain` and read on the test's thread. `items` and `allOnCore` are
// covered by `mutex`; `count` and `finished` are atomic so that the test can poll them without
// taking the lock.
struct Inbox {
    QMutex mutex;
    QList<Item> items;
    bool allOnCore = true;
    std::atomic<int> count{0};
    std::atomic<bool> finished{false};
};

// The command loop's shape: receive until the channel closes.
QCoro::Task<> drain(Channel<Item> channel, std::shared_ptr<Inbox> inbox, QThread *core)
{
    while (std::optional<Item> item = co_await channel.receive()) {
        // Held for one pass of the loop only, so it is released before the next `co_await`. A lock
        // kept across the wait would shut the test out of the inbox for as long as the channel
        // stays quiet.
        const QMutexLocker lock(&inbox->mutex);
        inbox->items.append(*item);
        inbox->allOnCore = inbox->allOnCore && QThread::currentThread() == core;
        ++inbox->count;
    }
    // Set after the loop, when nothing more will be appended, so a test that has seen it can check
    // the whole list.
    inbox->finished = true;
}

// The same split as in `Inbox`: the mutex guards the list, and the atomic flag says that the list
// is complete.
struct CommandLog {
    QMutex mutex;
    QStringList seen;
    std::atomic<bool> finished{false};
};

// Turns each command into one string, so that a single list comparison checks kind, order and text
// together. A kind not singled out here shows up as "other" and fails that comparison.
QCoro::Task<> readCommands(Channel<corvale::Command> channel, std::shared_ptr<CommandLog> log)
{
    while (std::optional<corvale::Command> command = co_await channel.receive()) {
        const QMutexLocker lock(&log->mutex);
        if (const auto *add = command->as<corvale::Command::AddPlayerByAddress>())
            log->seen.append(add->text);
        else if (command->is<corvale::Command::LookForPlayers>())
            log->seen.append(QStringLiteral("look"));
        else
            log->seen.append(QStringLiteral("other"));
    }
    log->finished = true;
}

// Counts, in its destructor, that a coroutine frame was freed, not just left suspended.
struct FrameProbe {
    // Shared with the test, because the count is read after the frame that held the probe has
    // gone.
    std::shared_ptr<std::atomic<int>> freed;
    ~FrameProbe() { ++*freed; }
};

struct Waiting {
    std::atomic<bool> started{false};
    std::atomic<int> freed{0};
    std::atomic<int> received{0}; // values received; nullopt counts as -1 in lastWasEnd
    std::atomic<bool> lastWasEnd{false};
};

QCoro::Task<> waitOnChannel(Channel<int> channel, std::shared_ptr<Waiting> waiting,
                            std::shared_ptr<std::atomic<int>> freed)
{
    // A local of the coroutine, so it is destroyed both when the body returns and when a suspended
    // frame is thrown away. `lastWasEnd` tells the two apart: it is set only if the receiver
    // really got the end of the channel.
    FrameProbe probe{freed};
    waiting->started = true;
    while (true) {
        const std::optional<int> value = co_await channel.receive();
        if (!value) {
            waiting->lastWasEnd = true;
            co_return;
        }
        ++waiting->received;
    }
}

// `done` is the flag to wait for; the other fields mean something only once it is true. The -1 in
// `elapsedMs` stands until the sleep has ended.
struct SleepResult {
    std::atomic<bool> done{false};
    std::atomic<bool> fullTime{false};
    std::atomic<qint64> elapsedMs{-1};
    std::atomic<bool> onCore{false};
};

QCoro::Task<> sleepAndRecord(std::chrono::milliseconds duration, corvale::StopToken token,
                             std::shared_ptr<SleepResult> result, QThread *expected)
{
    QElapsedTimer clock;
    clock.start();
    const bool full = co_await corvale::sleepFor(duration, token);
    result->elapsedMs = clock.elapsed();
    result->fullTime = full;
    result->onCore = QThread::currentThread() == expected;
    // Must stay the last write: the test reads the other three fields as soon as it sees this one.
    result->done = true;
}

// Lives on the core thread; notes where it was destroyed.
class CoreObject : public QObject {
public:
    CoreObject(int value, std::shared_ptr<std::atomic<QThread *>> destroyedOn)
        : value(value), destroyedOn(std::move(destroyedOn))
    {}
    // Records the thread that actually runs the destructor, which the test compares with the
    // core's thread.
    ~CoreObject() override { *destroyedOn = QThread::currentThread(); }
    int value;
    std::shared_ptr<std::atomic<QThread *>> destroyedOn;
};

} // namespace

// Core code calls sleepFor unqualified; with the client's token that must not be ambiguous.
namespace corvale::testing {
// Passes on the result of `sleepFor`: true when the five milliseconds ran out, false when the
// token was stopped.
QCoro::Task<bool> nap(StopToken token)
{
    co_return co_await sleepFor(std::chrono::milliseconds(5), token);
}
} // namespace corvale::testing

// What the coroutines write to is mostly held by shared pointers. A failing QTRY or QCOMPARE
// returns from the test at once, and a coroutine still running on the core thread must then not
// write into locals that are gone.
class CoreThreadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Watchdog> m_watchdog;

private slots:
    // Qt Test calls this before each data row too, so each row has its own 60 seconds, well above
    // the 10 and 20 second waits inside the tests.
    void init() { m_watchdog = std::make_unique<Watchdog>(QTest::currentTestFunction(), 60s); }
    void cleanup() { m_watchdog.reset(); }

    void commandsArriveInOrderOnTheCoreThread()
    {
        CoreThread core;
        Channel<Item> channel(core.context());
        auto inbox = std::make_shared<Inbox>();
        // The task is dropped on purpose: a QCoro task starts at once and runs on without its
        // handle. Channel, inbox and thread are passed by value, so the coroutine's frame keeps
        // its own copies after this closure has gone.
        core.call([channel, inbox, thread = core.thread()] { drain(channel, inbox, thread); });
        // Once this round trip returns, the receiver has run up to its first wait.
        core.call([] {});

        // A single value wakes the waiting receiver; closing is not what delivers it.
        channel.send({0, 0});
        // Waiting here, before `close` is called, is what proves that a send alone wakes the
        // receiver.
        QTRY_COMPARE_WITH_TIMEOUT(inbox->count.load(), 1, 10000);

        constexpr int perSender = 2000;
        // Three parties: threads `a` and `b` and the test's own thread. They are let go together
        // so that their sends overlap.
        std::barrier start(3);
        auto sendFrom = [&](int sender, int first) {
            start.arrive_and_wait();
            for (int n = first; n < perSender; ++n)
                channel.send({sender, n});
        };
        std::thread a(sendFrom, 1, 0);
        std::thread b(sendFrom, 2, 0);
        // The test's thread is sender 0 and the barrier's third party; without this call `a` and
        // `b` would wait for ever. It starts at 1 because item 0 went out above, so each sender
        // still totals 2000.
        sendFrom(0, 1);
        a.join();
        b.join();
        // Only after both joins: a send that came after the close would be dropped, and the total
        // would fall short of 6000.
        channel.close();
        channel.send({0, perSender}); // after close: dropped without a word

        QTRY_VERIFY_WITH_TIMEOUT(inbox->finished.load(), 10000);
        const QMutexLocker lock(&inbox->mutex);
        QCOMPARE(inbox->items.size(), 3 * perSender);
        QVERIFY(inbox->allOnCore);
        // The next number expected from each sender. Arrivals (0,0), (1,0), (0,1) pass, while
        // (0,1) ahead of (0,0) fails with 1 against 0. Order between different senders is left
        // open.
        int next[3] = {0, 0, 0};
        bool interleaved = false;
        for (qsizetype i = 0; i < inbox->items.size(); ++i) {
            const Item &item = inbox->items[i];
            QCOMPARE(item.n, next[item.sender]);
            ++next[item.sender];
            interleaved = interleaved || (i > 0 && inbox->items[i - 1].sender != item.sender);
        }
        QVERIFY(interleaved);
    }

    // The window's callbacks on the GUI thread feed the core's command loop.
    void callbacksFeedTheCommandLoop()
    {
        CoreThread core;
        Channel<corvale::Command> channel(core.context());
        auto log = std::make_shared<CommandLog>();
        core.call([channel, log] { readCommands(channel, log); });
        // The closure holds a copy of the channel. Copies share one queue, so what is sent here
        // reaches the copy that `readCommands` holds.
        corvale::Callbacks callbacks([channel](corvale::Command command) { channel.send(std::move(command)); });
        callbacks.addPlayer(QStringLiteral("127.0.0.1:11000"));
        callbacks.lookForPlayers();
        callbacks.addPlayer(QStringLiteral(" typed as is "));
        channel.close();
        QTRY_VERIFY_WITH_TIMEOUT(log->finished.load(), 10000);
        const QMutexLocker lock(&log->mutex);
        QCOMPARE(log->seen, (QStringList{"127.0.0.1:11000", "look", " typed as is "}));
    }

    void channelCarriesMoveOnlyValues()
    {
        CoreThread core;
        Channel<std::unique_ptr<int>> channel(core.context());
        auto got = std::make_shared<std::atomic<int>>(0);
        // Sent before there is a receiver, so the channel has to keep the value until someone asks
        // for it.
        channel.send(std::make_unique<int>(41));
        // The inner coroutine captures nothing and takes parameters instead: parameters are copied
        // into its frame, while captures would die with the closure object. The 41 sent comes out
        // as 42, and an empty or null value would give -1.
        core.call([channel, got] {
            [](Channel<std::unique_ptr<int>> ch, std::shared_ptr<std::atomic<int>> out) -> QCoro::Task<> {
                std::optional<std::unique_ptr<int>> v = co_await ch.receive();
                *out = v && *v ? **v + 1 : -1;
            }(channel, got);
        });
        QTRY_COMPARE_WITH_TIMEOUT(got->load(), 42, 10000);
    }

    void postedClosureRunsOnTheGuiThread()
    {
        CoreThread core;
        auto *target = new QObject;
        std::atomic<int> ran{0};
        // A plain pointer is enough: it is written before `ran` goes up and read only after the
        // count has been seen.
        QThread *ranOn = nullptr;
        core.call([&] {
            corvale::postToGui(target, [&] {
                ranOn = QThread::currentThread();
                ++ran;
            });
        });
        QTRY_COMPARE_WITH_TIMEOUT(ran.load(), 1, 10000);
        QCOMPARE(ranOn, QThread::currentThread());

        // Queued while the target lives, target deleted before its turn: nothing runs.
        core.call([&] { corvale::postToGui(target, [&] { ++ran; }); });
        // `call` returns once the closure has been posted, and this thread's event loop has not
        // turned since, so the closure is certain to be still waiting when its target dies.
        delete target;
        QTest::qWait(50);
        QCOMPARE(ran.load(), 1);

        // A target already gone (a QPointer gone null) takes nothing.
        QPointer<QObject> gone;
        core.call([&] { corvale::postToGui(gone, [&] { ++ran; }); });
        QTest::qWait(20);
        QCOMPARE(ran.load(), 1);
    }

    void callAndCreateRunOnTheCoreThread()
    {
        auto destroyedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        QThread *coreThread = nullptr;
        {
            CoreThread core;
            // Kept for comparison only; after the inner scope the thread object is gone and the
            // pointer must not be followed.
            coreThread = core.thread();
            QCOMPARE(core.call([] { return QThread::currentThread(); }), coreThread);
            CoreObject *object = core.create<CoreObject>(7, destroyedOn);
            QCOMPARE(object->value, 7);
            QCOMPARE(object->thread(), coreThread);
            // The context as parent is what ties the object's life to the core: it is deleted
            // along with the context.
            QCOMPARE(object->parent(), core.context());
        }
        // Deleted with the context, on the core thread, before the thread ended.
        QCOMPARE(destroyedOn->load(), coreThread);
    }

    void sleepForStops_data()
    {
        QTest::addColumn<bool>("stopBefore");
        QTest::addColumn<int>("stopAfterMs"); // -1: never stopped
        QTest::addColumn<int>("sleepMs");
        QTest::addColumn<bool>("fullTime");
        QTest::newRow("stopped while sleeping") << false << 30 << 60000 << false;
        QTest::newRow("stopped before it starts") << true << -1 << 60000 << false;
        QTest::newRow("never stopped sleeps the full time") << false << -1 << 40 << true;
    }

    // Stop requested from the GUI thread while the sleeper waits on the core thread.
    void sleepForStops()
    {
        QFETCH(bool, stopBefore);
        QFETCH(int, stopAfterMs);
        QFETCH(int, sleepMs);
        QFETCH(bool, fullTime);

        CoreThread core;
        corvale::StopSource source;
        if (stopBefore)
            source.stop();
        auto result = std::make_shared<SleepResult>();
        // The token is copied into the closure and from there into the coroutine, while `source`
        // stays with the test, which stops it from this thread.
        core.call([token = source.token(), result, sleepMs, thread = core.thread()] {
            sleepAndRecord(std::chrono::milliseconds(sleepMs), token, result, thread);
        });
        if (stopAfterMs >= 0) {
            QTest::qWait(stopAfterMs);
            // Guards the case itself: had the sleep already ended by now, the stop below would
            // prove nothing.
            QVERIFY(!result->done);
            source.stop();
            source.stop(); // a second stop is harmless
        }
        // The 20 seconds are far below the 60 second sleep of the stopped rows, so getting here in
        // time means that the stop cut the sleep short.
        QTRY_VERIFY_WITH_TIMEOUT(result->done.load(), 20000);
        QCOMPARE(result->fullTime.load(), fullTime);
        QVERIFY(result->onCore);
        // Timers may fire slightly early, hence the 5 ms of slack: a sleep of 40 ms passes from 35
        // ms on.
        if (fullTime)
            QVERIFY2(result->elapsedMs >= sleepMs - 5, qPrintable(QString::number(result->elapsedMs)));
        else
            QVERIFY2(result->elapsedMs < 20000, qPrintable(QString::number(result->elapsedMs)));
    }

    // Stop on the sleeper's own thread: the timer fires from inside stop()'s signal.
    void sleepForStopsOnItsOwnThread()
    {
        corvale::StopSource source;
        auto result = std::make_shared<SleepResult>();
        sleepAndRecord(60s, source.token(), result, QThread::currentThread());
        QTimer::singleShot(20, [&source] { source.stop(); });
        QTRY_VERIFY_WITH_TIMEOUT(result->done.load(), 20000);
        QVERIFY(!result->fullTime);
        QVERIFY(result->onCore);

        // A default token never stops, so the nap runs its full time and gives true. The source
        // was stopped above, so the next nap, given its token, gives false.
        QVERIFY(QCoro::waitFor(corvale::testing::nap(corvale::StopToken())));
        QVERIFY(!QCoro::waitFor(corvale::testing::nap(source.token())));
    }

    void onStopRunsOnceOnTheContextThread()
    {
        CoreThread core;
        QObject *context = core.context();
        corvale::StopSource source;
        std::atomic<int> calls{0};
        std::atomic<QThread *> ranOn{nullptr};
        core.call([&] {
            corvale::onStop(source.token(), context, [&] {
                ranOn = QThread::currentThread();
                ++calls;
            });
        });
        source.stop();
        source.stop();
        QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 10000);
        QCOMPARE(ranOn.load(), core.thread());

        // Connected after the stop: still called, once.
        std::atomic<int> late{0};
        core.call([&] { corvale::onStop(source.token(), context, [&] { ++late; }); });
        QTRY_COMPARE_WITH_TIMEOUT(late.load(), 1, 10000);
        // Leaves time for a wrong second call to arrive before the counts are compared; waiting
        // for 1 alone would not notice it.
        QTest::qWait(20);
        QCOMPARE(late.load(), 1);
        QCOMPARE(calls.load(), 1);

        // The token that never stops connects nothing.
        QVERIFY(!corvale::onStop(corvale::StopToken(), context, [] {}));
        QVERIFY(!corvale::StopToken().stopped());
    }

    void destroyingTheCoreThreadEndsAWaitingReceiver_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("channel closed, then the thread destroyed") << true;
        QTest::newRow("thread destroyed with the channel open") << false;
    }

    void destroyingTheCoreThreadEndsAWaitingReceiver()
    {
        QFETCH(bool, closeFirst);
        auto core = std::make_unique<CoreThread>();
        Channel<int> channel(core->context());
        auto waiting = std::make_shared<Waiting>();
        auto freed = std::make_shared<std::atomic<int>>(0);
        core->call([channel, waiting, freed] { waitOnChannel(channel, waiting, freed); });
        QTRY_VERIFY_WITH_TIMEOUT(waiting->started.load(), 10000);
        channel.send(1);
        // The receiver has taken a value and is still alive, so what ends it below is the close or
        // the thread's destruction.
        QTRY_COMPARE_WITH_TIMEOUT(waiting->received.load(), 1, 10000);
        QCOMPARE(freed->load(), 0);

        if (closeFirst)
            channel.close();
        QThread *thread = core->thread();
        QVERIFY(thread->isRunning());
        // The checks below do not poll, so the destructor has to have ended the receiver and freed
        // its frame by the time it returns.
        core.reset();

        // The receiver saw the end and its frame is gone; later sends are dropped.
        QVERIFY(waiting->lastWasEnd);
        QCOMPARE(freed->load(), 1);
        QVERIFY(channel.isClosed());
        // The channel handle outlives its thread, and a send through it must still be harmless.
        channel.send(2);
        QCOMPARE(waiting->received.load(), 1);
    }
};

// No GUI is needed: the "GUI thread" of these tests is simply the main thread, which runs the
// application's event loop.
QTEST_GUILESS_MAIN(CoreThreadTest)
#include "tst_corethread.moc"
