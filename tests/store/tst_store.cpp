// The store on real files in a temporary folder.
#include "corvale/store/store.h"

#include "log_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using corvale::Store;
using corvale::StoredFiles;
using corvale::StoreOptions;
using namespace std::chrono_literals;

namespace {

// Runs Store and StoredFiles against real files in temporary folders and checks disk content,
// pending text, log lines and failure notices after each step. Tests set pending text, then
// trigger a write with flush, saveSoon, flushAll or by destroying the store, and read the file
// back with the helpers here. One test starts this same program again as a child that saves in a
// loop, kills it and checks that the file holds one whole text. That is why main is written by
// hand: it turns to the child's loop before any test is set up.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing or unreadable file apart from an empty one, so a comparison with
    // empty bytes cannot pass by accident. It also lets polling comparisons run before the file
    // exists.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// A short write counts as failure, so a test does not go on with a damaged starting file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Lists names ending in ".new", hidden ones included. Tests expect an empty list both after a good
// save and after a refused or failed one, so no half-finished file stays behind.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.new")}, QDir::Files | QDir::Hidden);
}

// One generation of the text the child process writes: a first line naming the
// generation, then many lines that all repeat it, so that a torn file shows.
QByteArray generationText(int generation)
{
    const QByteArray number = QByteArray::number(generation);
    QByteArray text = "generation " + number + '\n';
    // The bulk makes each write long enough for a kill to land inside it. Generation 7 comes to 13
    // + 6000 * 11 + 6 = 66019 bytes.
    for (int i = 0; i < 6000; ++i)
        text += number + " ........\n";
    text += "end " + number + '\n';
    return text;
}

// True when the bytes are exactly one whole generation.
bool isWholeGeneration(const QByteArray &bytes)
{
    if (!bytes.startsWith("generation "))
        return false;
    const qsizetype eol = bytes.indexOf('\n');
    bool ok = false;
    // "generation " is 11 bytes long. For generation 42 the line feed is at index 13, so mid(11,
    // 2) gives "42". If there is no line feed, the comparison below fails whatever was parsed.
    const int generation = bytes.mid(11, eol - 11).toInt(&ok);
    // Building the text again and comparing all of it rejects a cut-off file, a mix of two
    // generations and extra bytes at the end alike.
    return ok && bytes == generationText(generation);
}

// The child side of killedDuringSave: writes generation after generation until killed.
int saveLoop(const QString &folder, bool durable)
{
    Store store(folder, QStringLiteral("stations"), durable);
    QElapsedTimer clock;
    clock.start();
    // The two limits end a child that nobody kills. It would then exit normally, which the parent
    // reports as a failure because it expects a crash exit.
    for (int generation = 0; generation < 100000 && clock.elapsed() < 20000; ++generation) {
        store.setPending(QString::fromLatin1(generationText(generation)));
        store.flush();
        // Printed after the first flush returns, so the parent knows a complete file exists before
        // it kills. The fflush is needed because stdout into a pipe is buffered, and the line
        // would otherwise stay in the child.
        if (generation == 0) {
            std::fputs("writing\n", stdout);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

// Qt Test calls these slots in the order they are declared, and runs a slot with a _data partner
// once per row. Each test makes its own temporary folder, so none depends on files left by
// another.
class TestStore : public QObject {
    Q_OBJECT

private slots:
    void missingFileThenFirstFlushCreatesFolder();
    void inertWithoutFolder();
    void unreadableFileIsLeftAlone_data();
    void unreadableFileIsLeftAlone();
    void unreadableFileGoneOrMendedIsWrittenAgain_data();
    void unreadableFileGoneOrMendedIsWrittenAgain();
    void loadSeesPendingText();
    void flushWithNothingPendingTouchesNothing();
    void failedRenameKeepsPendingText();
    void folderThatCannotBeMade();
    void textSetDuringFlushIsWrittenByTheNext();
    void saveSoonWritesOffTheCallingThreadOnce();
    void destroyingWritesScheduledText();
    void exitFlushOrder();
    void killedDuringSave_data();
    void killedDuringSave();
};

void TestStore::missingFileThenFirstFlushCreatesFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("corvale"));
    Store store(folder, QStringLiteral("players"), false);
    // A missing file is an ordinary first run: there is nothing to load, but saving stays allowed.
    // Loading must not create the folder either; the first flush does that.
    QCOMPARE(store.load(), std::nullopt);
    QVERIFY(store.canSave());
    QVERIFY(!QFileInfo::exists(folder));

    store.setPending(QStringLiteral("# header\n192.0.2.5:11000\n"));
    store.flush();
    QCOMPARE(readBytes(folder + QStringLiteral("/players")), QByteArray("# header\n192.0.2.5:11000\n"));
    QVERIFY(!store.hasPending());
    QVERIFY(store.canSave());
    QVERIFY(leftovers(folder).isEmpty());

    // A new store (the next run) reads what was written.
    Store again(folder, QStringLiteral("players"), false);
    QCOMPARE(again.load(), QStringLiteral("# header\n192.0.2.5:11000\n"));
}

void TestStore::inertWithoutFolder()
{
    // Without a folder there is no path and saving is not possible, yet pending text is still kept
    // in memory. After flush and saveSoon have had no file to write to, load must still hand it
    // back.
    Store store(std::nullopt, QStringLiteral("players"), false);
    QCOMPARE(store.path(), std::nullopt);
    QCOMPARE(store.load(), std::nullopt);
    QVERIFY(!store.canSave());
    store.setPending(QStringLiteral("x\n"));
    store.flush();
    store.saveSoon();
    QCOMPARE(store.load(), QStringLiteral("x\n"));
}

void TestStore::unreadableFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: a folder stands where the file should be
    // The bytes 0xff and 0xfe do not occur in UTF-8 at all, while the 0x80 of the next row is a
    // continuation byte with no lead byte before it. Both must count as unreadable rather than
    // load with replacement characters.
    QTest::newRow("not UTF-8") << QByteArray("192.0.2.5:11000 \xff\xfe\n");
    QTest::newRow("lone continuation byte") << QByteArray("https://radio.example/\x80 Jazz\n");
    QTest::newRow("a folder in its place") << QByteArray();
}

void TestStore::unreadableFileIsLeftAlone()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stations"));
    // The inner folder makes "stations" a folder that is not empty, so a rename cannot simply
    // replace it.
    if (bytes.isEmpty())
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("stations/inside")));
    else
        QVERIFY(writeBytes(path, bytes));
    // A pool of its own lets waitForDone below cover exactly this store's background work. It is
    // declared before the store so that it outlives it.
    QThreadPool pool;
    Store store(dir.path(), QStringLiteral("stations"), true, StoreOptions{0ms, &pool, {}});

    LogCapture readLog;
    // The result is kept and checked after the capture is finished, so the log holds what load
    // wrote and nothing from the checks.
    const std::optional<QString> loaded = store.load();
    const QString readLines = readLog.finish();
    QCOMPARE(loaded, std::nullopt);
    QVERIFY2(readLines.contains(QStringLiteral(" WARN corvale_gui::store: cannot read ")), qPrintable(readLines));
    QVERIFY(readLines.contains(
        QStringLiteral("Leaving it alone; nothing will be written over it until it can be read again")));
    QVERIFY(!store.canSave());

    LogCapture writeLog;
    // Both ways of saving are tried, at once and in the background. With a delay of 0 ms the
    // scheduled job has run by the end of waitForDone, so its log lines are in the capture and it
    // had its chance to touch the file.
    store.setPending(QStringLiteral("https://radio.example/ Ours\n"));
    store.flush();
    store.saveSoon();
    pool.waitForDone();
    const QString writeLines = writeLog.finish();
    QVERIFY2(writeLines.contains(QStringLiteral("it could not be read, so what is in it is not ours to replace")),
             qPrintable(writeLines));
    if (bytes.isEmpty())
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(readBytes(path), bytes);
    // Refusing to write must not drop the user's text; it stays pending.
    QVERIFY(store.hasPending());
    QVERIFY(leftovers(dir.path()).isEmpty());

    // Once the file reads again, the store writes again.
    if (bytes.isEmpty())
        QVERIFY(QDir(path).removeRecursively());
    QVERIFY(writeBytes(path, "https://radio.example/ Theirs\n"));
    // A second store is needed here: the first still holds pending text, and its load would return
    // that instead of what is on disk.
    Store fresh(dir.path(), QStringLiteral("stations"), true);
    QCOMPARE(fresh.load(), QStringLiteral("https://radio.example/ Theirs\n"));
    QVERIFY(fresh.canSave());
}

void TestStore::unreadableFileGoneOrMendedIsWrittenAgain_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: a folder stands where the file should be
    QTest::addColumn<QByteArray>("mended"); // empty: the file is deleted instead
    QTest::newRow("not UTF-8, then deleted") << QByteArray("\xff\xfe not text\n") << QByteArray();
    // The mended file is valid text that differs from the pending text, so the test can tell which
    // of the two ends up on disk.
    QTest::newRow("not UTF-8, then mended")
        << QByteArray("https://radio.example/\x80 Jazz\n") << QByteArray("https://radio.example/ Jazz\n");
    QTest::newRow("a folder, then removed") << QByteArray() << QByteArray();
}

// The user mends or deletes the file while the program runs: its pending text is what the next
// save writes, without a restart, and a file that breaks again is left alone again, and told.
void TestStore::unreadableFileGoneOrMendedIsWrittenAgain()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, mended);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stations"));
    // Kept as a lambda because the test breaks the file twice, and both times must damage it in
    // the same way.
    const auto breakFile = [&] {
        return bytes.isEmpty() ? QDir(dir.path()).mkpath(QStringLiteral("stations/inside")) : writeBytes(path, bytes);
    };
    QVERIFY(breakFile());
    StoreOptions options{0ms, nullptr, {}};
    options.failureNotice = std::make_shared<corvale::SaveFailureNotice>();
    int told = 0;
    options.failureNotice->set([&told](const QString &, const QString &, corvale::SaveFailure why) {
        // Any other reason adds 100, so one comparison checks both count and reason: a single
        // Unreadable notice gives 1, and one more of another kind would give 101.
        told += why == corvale::SaveFailure::Unreadable ? 1 : 100;
    });
    Store store(dir.path(), QStringLiteral("stations"), true, options);
    QCOMPARE(store.load(), std::nullopt);
    store.setPending(QStringLiteral("https://radio.example/ Ours\n"));
    store.flush();
    // The second refused flush must not tell the user again, so the count stays at 1.
    store.flush();
    QCOMPARE(told, 1);
    QVERIFY(!store.canSave());

    if (bytes.isEmpty())
        QVERIFY(QDir(path).removeRecursively());
    else
        QVERIFY(QFile::remove(path));
    if (!mended.isEmpty())
        QVERIFY(writeBytes(path, mended));
    // Seen before any save, so the page that asks does not warn of a loss that will not happen.
    QVERIFY(store.canSave());
    LogCapture log;
    store.flush();
    const QString lines = log.finish();
    // The pending text replaces the mended text; the two are not merged.
    QCOMPARE(readBytes(path), QByteArray("https://radio.example/ Ours\n"));
    QVERIFY(!store.hasPending());
    QVERIFY2(!lines.contains(QStringLiteral("not ours to replace")), qPrintable(lines));
    QVERIFY(leftovers(dir.path()).isEmpty());

    // Broken again: found by the next read, left alone, and the user hears of it again.
    QVERIFY(QFile::remove(path));
    QVERIFY(breakFile());
    // This load reaches the disk because the flush before it left nothing pending. With text still
    // waiting, load would have returned that text and missed the damage.
    QCOMPARE(store.load(), std::nullopt);
    store.setPending(QStringLiteral("https://radio.example/ Later\n"));
    store.flush();
    // The successful save in between ended the silence, so the new failure is reported once more.
    QCOMPARE(told, 2);
    QVERIFY(!store.canSave());
    if (!bytes.isEmpty())
        QCOMPARE(readBytes(path), bytes);
}

// Pending text takes priority over the file in load, and setting it does not write anything: the
// old bytes are still on disk at the end.
void TestStore::loadSeesPendingText()
{
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("searches")), "on disk\n"));
    Store store(dir.path(), QStringLiteral("searches"), false);
    QCOMPARE(store.load(), QStringLiteral("on disk\n"));
    store.setPending(QStringLiteral("in memory\n"));
    QCOMPARE(store.load(), QStringLiteral("in memory\n"));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("searches"))), QByteArray("on disk\n"));
}

void TestStore::flushWithNothingPendingTouchesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("corvale"));
    Store store(folder, QStringLiteral("decoded"), false);
    store.flush();
    QVERIFY(!QFileInfo::exists(folder));

    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(folder + QStringLiteral("/decoded"), "kept\n"));
    const QDateTime before = QFileInfo(folder + QStringLiteral("/decoded")).lastModified();
    // Loading must not mark the text as pending, or the flush after it would rewrite the file and
    // change its time.
    QCOMPARE(store.load(), QStringLiteral("kept\n"));
    store.flush();
    // A new QFileInfo is built for this reading because an existing one may return its cached
    // time.
    QCOMPARE(QFileInfo(folder + QStringLiteral("/decoded")).lastModified(), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("decoded")});
}

void TestStore::failedRenameKeepsPendingText()
{
    // A folder with something in it cannot be renamed over, not even by root.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("players"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("players/inside")));
    StoreOptions options;
    options.failureNotice = std::make_shared<corvale::SaveFailureNotice>();
    QStringList told;
    options.failureNotice->set([&told](const QString &name, const QString &where, corvale::SaveFailure why) {
        told.append(name + u' ' + where
                    + (why == corvale::SaveFailure::Unwritable ? QStringLiteral(" unwritable")
                                                               : QStringLiteral(" unreadable")));
    });
    Store store(dir.path(), QStringLiteral("players"), false, options);

    // A lost save is a warning, and the user hears of it once, not again for each change.
    store.setPending(QStringLiteral("first\n"));
    LogCapture log;
    store.flush();
    store.setPending(QStringLiteral("first again\n"));
    store.flush();
    const QString logged = log.finish();
    QVERIFY2(logged.startsWith(QStringLiteral(" WARN corvale_gui::store: cannot write %1: ").arg(path)),
             qPrintable(logged));
    // Both failed flushes are logged, but the notice is given once: two warnings in the log
    // against one entry in told.
    QCOMPARE(logged.count(QStringLiteral(" WARN ")), 2);
    QCOMPARE(told, QStringList{QStringLiteral("players %1 unwritable").arg(path)});
    QVERIFY(store.hasPending());
    // A failed write also turns canSave off, just as an unreadable file does, until a later write
    // succeeds.
    QVERIFY(!store.canSave());
    QVERIFY(leftovers(dir.path()).isEmpty());
    QVERIFY(QFileInfo(path).isDir());

    // The next change is still written once the way is clear; the failure mark clears.
    QVERIFY(QDir(path).removeRecursively());
    store.setPending(QStringLiteral("second\n"));
    store.flush();
    QCOMPARE(readBytes(path), QByteArray("second\n"));
    QVERIFY(!store.hasPending());
    QVERIFY(store.canSave());

    // A save that fails after one that worked is told again.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("players/inside")));
    store.setPending(QStringLiteral("third\n"));
    store.flush();
    // The save of "second" in between reset the notice. Without that reset, this third failure
    // would stay silent and the count would still be 1.
    QCOMPARE(told.size(), 2);
    options.failureNotice->clear();
}

void TestStore::folderThatCannotBeMade()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("corvale"));
    QVERIFY(writeBytes(folder, "a file where the folder should be"));
    Store store(folder, QStringLiteral("screen-order"), false);
    // A path that runs through a plain file counts as missing, not as unreadable, so saving is
    // still allowed at this point. The obstacle shows up when flush tries to make the folder.
    QCOMPARE(store.load(), std::nullopt); // "corvale/screen-order" is simply not there
    QVERIFY(store.canSave());
    store.setPending(QStringLiteral("# order\n"));
    LogCapture log;
    store.flush();
    // The whole log is compared, so a second warning for the same failure would break the test.
    QCOMPARE(log.finish(),
             QStringLiteral(" WARN corvale_gui::store: cannot make %1: could not create the folder\n").arg(folder));
    QVERIFY(store.hasPending());
    QVERIFY(!store.canSave());
    QCOMPARE(readBytes(folder), QByteArray("a file where the folder should be"));

    QVERIFY(QFile::remove(folder));
    // No new setPending is needed: the text from the failed flush is still held, and this flush
    // writes it now that the folder can be made.
    store.flush();
    QCOMPARE(readBytes(folder + QStringLiteral("/screen-order")), QByteArray("# order\n"));
    QVERIFY(store.canSave());
}

void TestStore::textSetDuringFlushIsWrittenByTheNext()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("searches"));
    // The callback needs the store, but the store is built from the options that hold the
    // callback. The pointer closes that circle and must be set before the first flush.
    Store *self = nullptr;
    int writes = 0;
    StoreOptions options;
    options.onWriteStart = [&](const QString &) {
        // Two changes arrive while the first text is being written.
        if (++writes == 1) {
            self->setPending(QStringLiteral("second\n"));
            self->setPending(QStringLiteral("third\n"));
        }
    };
    Store store(dir.path(), QStringLiteral("searches"), false, options);
    self = &store;

    store.setPending(QStringLiteral("first\n"));
    store.flush();
    QCOMPARE(readBytes(path), QByteArray("first\n"));
    // The end of the first write must not clear the newer text. Of the two changes the later one
    // counts, so "second" never reaches the disk and two writes are enough.
    QVERIFY(store.hasPending());
    QCOMPARE(store.load(), QStringLiteral("third\n"));

    store.flush();
    QCOMPARE(readBytes(path), QByteArray("third\n"));
    QVERIFY(!store.hasPending());
    QCOMPARE(writes, 2);
}

void TestStore::saveSoonWritesOffTheCallingThreadOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("players"));
    QThreadPool pool;
    // Atomic because the callback changes these on a pool thread while the test thread reads them.
    std::atomic<int> writes{0};
    std::atomic<bool> onCaller{false};
    QThread *caller = QThread::currentThread();
    StoreOptions options{1000ms, &pool, [&](const QString &) {
                             ++writes;
                             if (QThread::currentThread() == caller)
                                 onCaller = true;
                         }};
    Store store(dir.path(), QStringLiteral("players"), false, options);

    // Five changes follow each other well inside the delay of 1000 ms. The job must pick up the
    // text when it starts, not when it was scheduled, so "text 4" is what lands in the file.
    for (int i = 0; i < 5; ++i) {
        store.setPending(QStringLiteral("text %1\n").arg(i));
        store.saveSoon();
    }
    // saveSoon returned at once: nothing can be on disk before the delay.
    QVERIFY(!QFileInfo::exists(path));
    // Polls until the background write shows up. Until then readBytes returns its marker, which
    // does not match.
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(path), QByteArray("text 4\n"), 10000);
    // The new file can be visible a moment before the job has finished its bookkeeping, so the
    // pool is waited for before hasPending is checked.
    QVERIFY(pool.waitForDone(10000));
    QVERIFY(!store.hasPending());
    QVERIFY(!onCaller);
    // The burst became one write (two if the machine stalled between the calls).
    QVERIFY2(writes >= 1 && writes <= 2, qPrintable(QString::number(writes)));

    // A later change schedules a new write.
    store.setPending(QStringLiteral("later\n"));
    store.saveSoon();
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(path), QByteArray("later\n"), 10000);
}

void TestStore::destroyingWritesScheduledText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("decoded"));
    QThreadPool pool;
    QElapsedTimer clock;
    clock.start();
    {
        // A delay far longer than the test: closing the store must cut it short.
        Store store(dir.path(), QStringLiteral("decoded"), false, StoreOptions{1h, &pool, {}});
        // The inner block ends the store's life while the pool still exists. Leaving it has to
        // write the text before the destructor returns, since the file is read straight
        // afterwards.
        store.setPending(QStringLiteral("before exit\n"));
        store.saveSoon();
    }
    QCOMPARE(readBytes(path), QByteArray("before exit\n"));
    // One minute is a generous limit for a slow machine and still far below the delay of one hour,
    // so passing shows that the delay was not waited out.
    QVERIFY(clock.elapsed() < 60000);
}

void TestStore::exitFlushOrder()
{
    QTemporaryDir dir;
    QStringList order;
    StoreOptions options;
    // Records each file's name as its write begins, which gives the real order of the writes.
    options.onWriteStart = [&](const QString &path) { order.append(QFileInfo(path).fileName()); };
    StoredFiles files(dir.path(), options);
    QVERIFY(files.stations().durable());
    QVERIFY(!files.players().durable());
    // Texts are set in exactly the reverse of the expected write order, stations last. The order
    // found below therefore comes from flushAll and not from the order of the changes.
    for (Store *store : {&files.decoded(), &files.screenOrder(), &files.searches(), &files.players()})
        store->setPending(QStringLiteral("x\n"));
    // An empty text is still a change to be saved: it must count as pending and leave an empty
    // file, not be skipped.
    files.stations().setPending(QString());
    files.flushAll();
    QCOMPARE(order,
             (QStringList{QStringLiteral("stations"), QStringLiteral("players"), QStringLiteral("searches"),
                          QStringLiteral("screen-order"), QStringLiteral("decoded")}));
    // Had the file not been written, readBytes would return its marker instead of empty bytes, so
    // this does tell an empty file from a missing one.
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("stations"))), QByteArray());
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("screen-order"))), QByteArray("x\n"));
    // Each of the others holds its pending text too: the flush wrote them all.
    for (const char *name : {"players", "searches", "decoded"})
        QCOMPARE(readBytes(dir.filePath(QString::fromLatin1(name))), QByteArray("x\n"));
}

void TestStore::killedDuringSave_data()
{
    // Both modes must survive a killed process with a whole file; durable is passed on to the
    // child's store.
    QTest::addColumn<bool>("durable");
    QTest::newRow("plain") << false;
    QTest::newRow("durable") << true;
}

void TestStore::killedDuringSave()
{
    QFETCH(bool, durable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stations"));
    // The rounds share one folder. From the second round on, a whole file from the round before is
    // already there, and the child starts again at generation 0, replacing it.
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        // Starts this same program; the three arguments after the program name are what main looks
        // for.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-loop"), dir.path(), durable ? QStringLiteral("1") : QStringLiteral("0")});
        QVERIFY(child.waitForStarted(10000));
        // Waits for the child's "writing" line. Killing earlier could find no file at all and
        // would say nothing about torn writes.
        QVERIFY(child.waitForReadyRead(20000));
        QVERIFY(child.readAll().contains("writing"));
        // Sleeps between 5 and 64 ms, so over the rounds the kill falls at different points of the
        // write loop.
        QTest::qSleep(5 + QRandomGenerator::global()->bounded(60));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        // Confirms that the child was stopped by the kill and did not leave its loop by itself, in
        // which case the round would prove nothing.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QByteArray bytes = readBytes(path);
        // Which generation survived does not matter, as long as it is complete.
        QVERIFY2(isWholeGeneration(bytes),
                 qPrintable(QStringLiteral("round %1: %2 bytes, not one whole text").arg(round).arg(bytes.size())));
    }
}

int main(int argc, char **argv)
{
    // This must come before the tests are started, otherwise the child would run the whole test
    // suite, including the test that starts children. An ordinary test run does not have this
    // first argument and goes on below.
    if (argc == 4 && qstrcmp(argv[1], "--save-loop") == 0)
        return saveLoop(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "1") == 0);
    // The application object has to exist before the tests run, because applicationFilePath, used
    // to start the child, depends on it.
    QCoreApplication app(argc, argv);
    TestStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store.moc"
