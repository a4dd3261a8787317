/*
 * Runs the application's real window and core inside a test, against fake players on loopback, and
 * gives tests the means to drive and inspect it. A fake is started first, then the Harness, which
 * shortens the core's timings, opens the window and waits until the core runs. Core state is read
 * through onCore, while rows and items are read straight from the window's side. Input goes in as
 * synthetic mouse and key events, and since their effects arrive later, tests poll with waitUntil
 * instead of expecting them at once. PlayingRun does the whole sequence up to a player that is
 * shown playing.
 */
#include "e2e/harness.h"

#include "corvale/core/app_context.h"
#include "corvale/core/publisher.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QStyleHints>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace e2e {

using namespace std::chrono_literals;

// Brings pauses down to milliseconds so that retries and polls happen within a test's patience.
// Timings not set here keep their defaults.
corvale::CoreTimings shortTimings()
{
    corvale::CoreTimings timings;
    timings.changedPacing = 10ms;
    timings.unchangedPacing = 50ms;
    timings.unreadableRetry = 20ms;
    timings.backoffStart = 50ms;
    timings.backoffCeiling = 400ms;
    timings.syncStatusTimeout = 3000ms;
    timings.tickerInterval = 200ms;
    return timings;
}

// The caller owns the fake. Null means that it could not listen or that its samples could not be
// served.
std::unique_ptr<fakeplayer::FakePlayer> startFake(const QString &name, const QString &mac, quint16 port)
{
    auto fake = std::make_unique<fakeplayer::FakePlayer>();
    if (!fake->listen(QHostAddress::LocalHost, port)
        || !fake->serveSamples(fakeplayer::FakePlayer::sampleFolder(), name, mac))
        return nullptr;
    // A held /Status of "timeout=100" comes back after two seconds.
    fake->setLongPollUnit(20ms);
    return fake;
}

// Harness::inTable and answering compare against this exact text, so it must match how the core
// writes an address.
QString addressOf(const fakeplayer::FakePlayer &fake)
{
    return QStringLiteral("127.0.0.1:%1").arg(fake.port());
}

// Starts from the sample status, sets its etag and then each field in turn. Without the sample the
// result is empty.
QByteArray statusWith(const QByteArray &etag, const QList<std::pair<QByteArray, QByteArray>> &fields)
{
    const QByteArray sample = fakeplayer::FakePlayer::sample(QStringLiteral("Status.xml"));
    if (sample.isEmpty())
        return {};
    QString text = QString::fromUtf8(sample);
    text.replace(QRegularExpression(QStringLiteral("etag=\"[^\"]*\"")),
                 QStringLiteral("etag=\"%1\"").arg(QString::fromLatin1(etag)));
    for (const auto &[name, value] : fields) {
        const QString element = QString::fromLatin1(name);
        const QRegularExpression pattern(QStringLiteral("<%1>[^<]*</%1>").arg(element));
        // Escaping keeps the document well formed: a value of "A & B" is written as "A &amp; B".
        const QString replacement =
            QStringLiteral("<%1>%2</%1>").arg(element, QString::fromUtf8(value).toHtmlEscaped());
        // An element that already holds plain text is replaced in place; one the sample lacks is
        // added just before the end tag.
        if (text.contains(pattern))
            text.replace(pattern, replacement);
        else
            text.replace(QStringLiteral("</status>"), replacement + QStringLiteral("\n</status>"));
    }
    return text.toUtf8();
}

// Lets real time pass while events run. QTest::lastMouseTimestamp does not move, so this ends
// waits kept by timers, not those judged by the stamps of synthetic clicks.
void readQuestion()
{
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
}

// The condition is tested before the deadline, so it is tried at least once even with a limit of
// zero. It is called over and over and should have no side effects.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Events must be processed here, or whatever the condition waits for on this thread could
        // not happen.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
    return true;
}

// Scene coordinates are what the window's mouse events expect; the item's own would miss it as
// soon as it is not at the origin.
QPointF middleOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

void clickAt(QQuickWindow *window, QQuickItem *target)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middleOf(target).toPoint());
}

// Searches depth first, a parent before its children. An empty objectName matches any item. With
// shownOnly a hidden item is passed over, but its children are still searched.
QQuickItem *findWith(QQuickItem *from, const QString &objectName, const char *name, const QVariant &value,
                     bool shownOnly)
{
    if (!from)
        return nullptr;
    if ((objectName.isEmpty() || from->objectName() == objectName) && (!shownOnly || from->isVisible())
        && from->property(name) == value)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findWith(child, objectName, name, value, shownOnly))
            return found;
    }
    return nullptr;
}

// Counts the requests for the path whose target contains the part; an empty part counts them all.
int asked(const fakeplayer::FakePlayer &fake, const QByteArray &path, const QByteArray &part)
{
    int count = 0;
    for (const fakeplayer::Request &request : fake.requests(path))
        count += request.target.contains(part) ? 1 : 0;
    return count;
}

// Visits every item below the list and keeps the visible row nearest the top edge. The title is
// empty if there is none.
QString topRowTitle(QQuickItem *list)
{
    QString title;
    qreal best = 1e9;
    QList<QQuickItem *> items;
    if (list)
        items.append(list);
    while (!items.isEmpty()) {
        QQuickItem *it = items.takeFirst();
        if (it->objectName() == QLatin1String("BrowseRowView") && it->isVisible()) {
            const qreal y = it->mapToItem(list, QPointF()).y();
            // A row more than half above the edge does not count: with a height of 52, one at -20
            // is still the top row and one at -30 is not.
            if (y > -it->height() / 2 && y < best) {
                best = y;
                title = it->property("title").toString();
            }
        }
        items.append(it->childItems());
    }
    return title;
}

// Returns every marked row rather than the first, so a test can notice two marked at once.
QStringList markedNavRows(QQuickItem *from)
{
    QStringList titles;
    QList<QQuickItem *> rows;
    if (from)
        rows.append(from);
    while (!rows.isEmpty()) {
        QQuickItem *at = rows.takeFirst();
        if (at->objectName() == QLatin1String("navRow") && at->property("current").toBool())
            titles.append(at->property("title").toString());
        rows.append(at->childItems());
    }
    return titles;
}

// Moves in steps of at most 4 pixels vertically: a distance of 10 takes three moves. A purely
// horizontal glide is a single jump. The starting point itself is not sent.
void glide(QQuickWindow *window, QPointF from, QPointF to)
{
    const int steps = std::max(1, int(std::ceil(std::abs(to.y() - from.y()) / 4)));
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, (from + (to - from) * i / steps).toPoint());
}

// A list view has items only for rows it has created, so a row far out of view gives null.
QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
    return row;
}

// The point is fixed within the slot, not worked out from its size. A null point means that the
// row or its slot does not exist.
QPointF trackCentre(QQuickItem *list, int index)
{
    QQuickItem *slot = Harness::find(rowAt(list, index), QStringLiteral("slot"));
    return slot ? slot->mapToScene(QPointF(120, 26)) : QPointF();
}

namespace {

// Goes below QTest::mouseClick because the stamp must be the caller's: Qt judges double clicks by
// the stamps on the events.
void pressAt(QWindow *window, QPointF at, int stamp)
{
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        {}, stamp);
}

// After the release no button is held, so the state is empty while the left button is named as the
// one that changed.
void releaseAt(QWindow *window, QPointF at, int stamp)
{
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), {}, Qt::LeftButton, QEvent::MouseButtonRelease, {}, stamp);
}

// One press and release at `at` (window coordinates), stamped `stamp` on the input clock.
void clickAt(QWindow *window, QPointF at, int stamp)
{
    pressAt(window, at, stamp);
    releaseAt(window, at, stamp + 30);
}

// Turns the event loop until `clock` has reached `ms`.
void waitTill(const QElapsedTimer &clock, qint64 ms)
{
    // Waits in slices of at most 10 ms and looks at the clock again after each.
    while (clock.elapsed() < ms)
        QTest::qWait(int(std::min<qint64>(ms - clock.elapsed(), 10)));
}

} // namespace

// Clicks at a real pace, with stamps that follow the clock, all within one double-click interval
// of the first. A failed check only leaves this function; the caller goes on unless it asks
// whether the test has failed.
void quickClicks(QWindow *window, QPointF at, int count, const std::function<bool()> &shown)
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // Starts one interval and a millisecond after the last stamp, so the first click cannot pair
    // with an earlier one.
    const int start = QTest::lastMouseTimestamp + interval + 1;
    QElapsedTimer clock;
    clock.start();
    clickAt(window, at, start);
    int last = start;
    for (int click = 1; click < count; ++click) {
        // Only the first click is waited for, and for half an interval at most, to leave time for
        // the second.
        if (shown && click == 1)
            QVERIFY2(waitUntil(shown, std::chrono::milliseconds(interval / 2)), "the first click showed nothing");
        QTest::qWait(100);
        // If the first stamp is 5000 and 130 ms have passed, this click is stamped 5130.
        last = start + int(clock.elapsed());
        QVERIFY2(last - start < interval, "the machine took longer than a double click between the clicks");
        clickAt(window, at, last);
    }
    // Moves Qt's own stamp past these clicks, so a later QTest click stands alone. The 30 is the
    // hold that clickAt stamps.
    QTest::lastMouseTimestamp = last + 30 + interval + 1;
}

// The gap runs from press to press and must be longer than the first hold. With a gap of 150 and a
// hold of 40, the stamps are start, start + 40 and start + 150. They come from the arguments
// alone, so a slow machine does not change how far apart the clicks count.
void clickTwice(QWindow *window, QPointF at, std::chrono::milliseconds gap, std::chrono::milliseconds firstHold,
                std::chrono::milliseconds secondHold, const std::function<bool()> &shown)
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int start = QTest::lastMouseTimestamp + interval + 1;
    const int second = start + int(gap.count());
    QElapsedTimer clock;
    clock.start();
    pressAt(window, at, start);
    waitTill(clock, firstHold.count());
    releaseAt(window, at, start + int(firstHold.count()));
    if (shown)
        QVERIFY2(waitUntil(shown), "the first click showed nothing");
    waitTill(clock, gap.count());
    pressAt(window, at, second);
    // The hold is measured from now, not from the planned press, because waiting for `shown` may
    // have overrun the gap.
    waitTill(clock, clock.elapsed() + secondHold.count());
    releaseAt(window, at, second + int(secondHold.count()));
    QTest::lastMouseTimestamp = second + int(secondHold.count()) + interval + 1;
}

namespace {

corvale::StoreOptions quickSaves()
{
    corvale::StoreOptions options;
    options.saveDelay = 20ms;
    return options;
}

} // namespace

// The comma expression creates the folder before m_files is built on it; the constructor's body
// would be too late.
Harness::Harness(const QString &storeFolder)
    : m_files((QDir().mkpath(storeFolder), std::optional<QString>(storeFolder)), quickSaves())
{}

// The run uses m_files through a pointer and must end here, before the members are destroyed.
Harness::~Harness()
{
    m_run.finish();
}

bool Harness::start(QString *errorText)
{
    // The tests read the controls' accessible names, as assistive tools do.
    QAccessible::setActive(true);
    corvale::ui::AppSetup setup;
    setup.files = &m_files;
    // The fakes are on loopback; no discovery broadcast may leave this process's machine.
    setup.discovery = false;
    // Copies tune as it is now, so it has to be set before start. It runs after the defaults above
    // it and can override them.
    setup.adjust = [tune = tune](corvale::RootOptions &options) {
        options.timings = shortTimings();
        // The fakes live on loopback, which the program's own check leaves out.
        options.onLocalNetwork = [](const corvale::PlayerAddress &) { return true; };
        if (tune)
            tune(options);
    };
    if (!m_run.start(setup, errorText))
        return false;
    m_run.rootWindow()->resize(1440, 860);
    // The core starts once the window has shown its first frame, as in main().
    if (!QTest::qWaitForWindowExposed(m_run.rootWindow()) || !waitUntil([this] { return m_run.coreStarted(); })) {
        if (errorText)
            *errorText = QStringLiteral("the window did not show, or the core did not start after it");
        return false;
    }
    return true;
}

// The scan runs inside onCore, where the context may be read, and only the answer comes out. Keys
// are compared by their text.
bool Harness::inTable(const QString &address) const
{
    return onCore([address](corvale::AppContext &context) {
        for (const auto &entry : context.players) {
            if (entry.first.toString() == address)
                return true;
        }
        return false;
    });
}

// False means either that the player is unknown or that it does not answer; inTable tells the two
// apart.
bool Harness::answering(const QString &address) const
{
    return onCore([address](corvale::AppContext &context) {
        for (const auto &entry : context.players) {
            if (entry.first.toString() == address)
                return entry.second.card.answering;
        }
        return false;
    });
}

QString Harness::chosen() const
{
    return onCore(
        [](corvale::AppContext &context) { return context.selected ? context.selected->toString() : QString(); });
}

// Copies the path out, since the pointer to the top screen should not be kept outside the core.
// Without a screen the path is empty.
QString Harness::topPath() const
{
    return onCore([](corvale::AppContext &context) {
        const corvale::ShownScreen *top = context.state.topScreen();
        return top ? top->path : QString();
    });
}

bool Harness::knownPlayersLoaded() const
{
    return onCore([](corvale::AppContext &context) { return context.knownPlayersLoaded; });
}

// A SilentPublisher stands for a core that does not yet report to the window; any other kind
// counts as following.
bool Harness::windowFollowsCore() const
{
    return onCore([](corvale::AppContext &context) {
        return dynamic_cast<corvale::SilentPublisher *>(context.publisher.get()) == nullptr;
    });
}

// With nothing selected, or an index beyond the rows, this gives a default item instead of reading
// out of range.
corvale::PlayerItem Harness::chosenRow()
{
    const auto &rows = app().playerRows();
    const int at = app().selectedPlayer();
    return at >= 0 && at < rows.count() ? rows.at(at) : corvale::PlayerItem{};
}

QStringList Harness::queueTitles()
{
    QStringList out;
    for (const corvale::QueueItem &row : app().queueRows().rows())
        out.append(row.title);
    return out;
}

// Tests the starting item too and then goes depth first, so among equal names the first in child
// order wins. Hidden items are found as well.
QQuickItem *Harness::find(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

namespace {

// Stops at the first SettingRow on each branch: its caption decides, and nothing below it is
// searched.
QQuickItem *rowLabelled(QQuickItem *from, const QString &label)
{
    if (!from)
        return nullptr;
    if (from->objectName() == QLatin1String("SettingRow")) {
        QQuickItem *caption = Harness::find(from, QStringLiteral("caption"));
        return caption && caption->property("text").toString() == label ? from : nullptr;
    }
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *row = rowLabelled(child, label))
            return row;
    }
    return nullptr;
}

// Takes the item's own name if it has one, else the first found among its descendants, so a plain
// wrapper answers for the control inside it.
QString nameOf(QQuickItem *at)
{
    if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(at)) {
        QString text = face->text(QAccessible::Name);
        if (!text.isEmpty())
            return text;
    }
    for (QQuickItem *child : at->childItems()) {
        QString text = nameOf(child);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

QQuickItem *Harness::item(const QString &objectName) const
{
    return window() ? find(window()->contentItem(), objectName) : nullptr;
}

QString Harness::accessibleName(const QString &objectName) const
{
    QQuickItem *target = item(objectName);
    return target ? nameOf(target) : QString();
}

// The steps build on each other: a held status request shows that the core is polling the fake,
// and only then can the row turn to playing. Whether the window follows is checked once, not
// waited for.
bool Harness::addPlaying(const fakeplayer::FakePlayer &fake)
{
    app().addPlayer(addressOf(fake));
    return waitUntil([&] { return fake.heldStatusCount() >= 1; }) && windowFollowsCore()
        && waitUntil([&] { return chosenRow().playing; });
}

// Measures how long the GUI thread was kept from its event loop. The timer ticks every 20 ms, so a
// block of 300 ms shows up as a gap of about 300 at the next tick.
GuiGaps::GuiGaps()
{
    m_clock.start();
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    });
    m_timer.start(20);
}

void GuiGaps::reset()
{
    m_last = m_clock.elapsed();
    m_longest = 0;
}

// Counts the gap still open as well, so a block that has just ended is seen before the timer has
// ticked again.
qint64 GuiGaps::longest() const
{
    return std::max(m_longest, m_clock.elapsed() - m_last);
}

// The file endings are the same as those shootBoth writes.
void schemeRows(const QString &stem)
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("file");
    QTest::newRow("dark") << true << stem + QStringLiteral("-dark.png");
    QTest::newRow("light") << false << stem + QStringLiteral("-light.png");
}

bool PlayingRun::start(const QString &storeFolder, const QString &playerName, QString *errorText,
                       const std::function<void(fakeplayer::FakePlayer &)> &routes)
{
    fake = startFake(playerName);
    if (!fake) {
        *errorText = QStringLiteral("the fake player did not start");
        return false;
    }
    // Routes are set before the harness exists, so even the core's first request gets the changed
    // answers.
    if (routes)
        routes(*fake);
    harness = std::make_unique<Harness>(storeFolder);
    harness->tune = tune;
    if (!harness->start(errorText))
        return false;
    if (!harness->addPlaying(*fake)) {
        *errorText = QStringLiteral("the player was not shown playing");
        return false;
    }
    return true;
}

QImage Harness::shoot(bool dark, const QString &path)
{
    // The palette is a QML singleton; a small component of the same engine reaches it.
    QQmlComponent pin(&engine());
    pin.setData("import QtQml\nimport Corvale\nQtObject { property bool dark; onDarkChanged: Theme.dark = dark }",
                QUrl(QStringLiteral("qrc:/pin.qml")));
    // Created with the opposite value because the handler runs only on a change; starting at the
    // wanted one, the next assignment would do nothing.
    std::unique_ptr<QObject> pinner(pin.createWithInitialProperties({{QStringLiteral("dark"), !dark}}));
    if (!pinner) {
        qWarning("could not set the scheme: %s", qPrintable(pin.errorString()));
        return {};
    }
    pinner->setProperty("dark", dark);
    QTest::qWait(900); // every fade has settled
    QImage image = window()->grabWindow();
    if (image.isNull() || !image.save(path))
        return {};
    qInfo("wrote %s", qPrintable(path));
    return image;
}

// Returns the file that failed, or an empty string when both were written. Light comes last, so
// the window stays in that scheme.
QString Harness::shootBoth(const QString &folder, const QString &stem)
{
    for (const bool dark : {true, false}) {
        const QString file =
            QDir(folder).filePath(stem + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
        if (shoot(dark, file).isNull())
            return file;
    }
    return {};
}

// Looks among the rows that exist, then finds the label's index in the model and scrolls there.
// Null means no such label, or still no row after scrolling.
QQuickItem *Harness::settingRow(const QString &label)
{
    QQuickItem *list = item(QStringLiteral("SettingsListTree"));
    if (QQuickItem *row = rowLabelled(list, label))
        return row;
    // The list makes rows only for its view: scroll the row's place into it, as a user would.
    const auto &rows = app().settingRows();
    for (int i = 0; list && i < rows.count(); ++i) {
        if (rows.at(i).label == label) {
            constexpr int contain = 4; // ListView.Contain
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, contain));
            return rowLabelled(list, label);
        }
    }
    return nullptr;
}

bool Harness::click(const QString &objectName)
{
    return click(item(objectName));
}

// Refuses a target that is missing, hidden or disabled, which a user could not click either. True
// means only that the click was sent, not that it had an effect.
bool Harness::click(QQuickItem *target)
{
    if (!target || !target->isVisible() || !target->isEnabled())
        return false;
    clickAt(window(), target);
    return true;
}

void Harness::key(Qt::Key key)
{
    QTest::keyClick(window(), key);
}

// Sends one key click per character. The text must be Latin-1, since other characters turn into
// zero.
void Harness::type(const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window(), character.toLatin1());
}

} // namespace e2e
