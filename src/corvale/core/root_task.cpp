#include "corvale/core/root_task.h"

#include "bluos/lsdp/interfaces.h"
#include "corvale/core/command_loop.h"
#include "corvale/core/corethread.h"
#include "corvale/core/polls.h"
#include "corvale/core/signal.h"
#include "corvale/core/stored_files.h"
#include "corvale/queue/queue_reading.h"
#include "corvale/settings/presets.h"
#include "log/log.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// What the user lost when a stored file could not be saved, in the notice's words.
QString savedThing(const QString &fileName)
{
    if (fileName == u"stations")
        return QStringLiteral("your stations");
    if (fileName == u"searches")
        return QStringLiteral("your recent searches");
    if (fileName == u"screen-order")
        return QStringLiteral("the order of your sections");
    if (fileName == u"players")
        return QStringLiteral("the list of players");
    return QStringLiteral("what the players last reported");
}

// The notice of a stored file that could not be saved, which lasts only until the program ends.
QString saveFailureText(const QString &fileName, const QString &path, SaveFailure why)
{
    const QString thing = savedThing(fileName);
    if (why == SaveFailure::Unreadable)
        return QStringLiteral("Could not save %1 — %2 could not be read, so it is left as it is")
            .arg(thing, QDir::toNativeSeparators(path));
    return QStringLiteral("Could not save %1 — %2 cannot be written to")
        .arg(thing, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}
} // namespace

AppContextPtr buildContext(const RootOptions &options)
{
    CommandChannel channel = options.commands ? *options.commands : CommandChannel(options.coreContext);
    auto context =
        std::make_shared<AppContext>(options.coreContext, channel, options.publisher,
                                     bluos::ClientSettings::create(options.limits), options.files, options.timings);
    context->hooks = options.hooks;
    if (!context->hooks.queueReread)
        context->hooks.queueReread = [](AppContextPtr handle, PlayerAddress player) {
            queueReread(std::move(handle), player);
        };
    if (options.files) {
        // Saves fail on the stores' pool; the notice is shown from the core thread.
        const std::weak_ptr<AppContext> weak = context;
        QObject *core = options.coreContext;
        options.files->failureNotice().set([weak, core](const QString &name, const QString &path, SaveFailure why) {
            const QString text = saveFailureText(name, path, why);
            QMetaObject::invokeMethod(
                core,
                [weak, text] {
                    if (const AppContextPtr context = weak.lock())
                        context->toast(text);
                },
                Qt::QueuedConnection);
        });
    }
    return context;
}

void readStoredFiles(AppContext &context)
{
    if (!context.files)
        return;
    context.state.recentSearches = loadSearches(context.files->searches());
    context.sectionOrder = loadScreenOrder(context.files->screenOrder());
    context.decodedEntries = loadDecoded(context.files->decoded());
}

void mergeKnownPlayers(AppContext &context, const KnownPlayers &fromFile)
{
    KnownPlayers merged = fromFile;
    for (const PlayerAddress &forgotten : context.forgottenBeforeLoad) {
        const PlayerAddress &stored = forgotten;
        merged.removeIf([&stored](const KnownPlayer &entry) { return entry.address == stored; });
    }
    // What the sync-status reads remembered meanwhile, applied as they would have been.
    for (const KnownPlayer &seen : context.knownPlayers) {
        if (seen.mac)
            merged.removeIf([&seen](const KnownPlayer &entry) {
                return entry.mac == seen.mac && !sameIp(entry.address, seen.address);
            });
        rememberAddress(merged, seen.address, standingOf(seen));
        updateKnownMac(merged, seen.address, seen.mac);
    }
    // Players the user typed in or chose before the file was read, which it lists already.
    for (const auto &[address, record] : context.players) {
        if (record.typed)
            keepKnownPlayer(merged, address, Standing::Typed);
        else if (record.chosen)
            keepKnownPlayer(merged, address, Standing::Chosen);
    }
    const bool changed = merged != fromFile;
    context.knownPlayers = std::move(merged);
    context.knownPlayersLoaded = true;
    context.forgottenBeforeLoad.clear();
    if (changed)
        context.saveKnownPlayers();
}

bool onLocalNetwork(const PlayerAddress &address)
{
    // Discovery's own rule, so that a remembered player is adopted exactly when its
    // announcement would be.
    return bluos::onLocalNetwork(address.host(), bluos::systemInterfaceAddresses());
}

QCoro::Task<void> nowPlayingTicker(AppContextPtr context)
{
    using namespace std::chrono;
    const auto interval = context->timings.tickerInterval;
    const auto start = steady_clock::now();
    while (!context->shutdown->raised()) {
        context->publisher->publishNowPlaying(*context);
        // The next point of the grid that began at the first tick; late ticks are not repeated.
        const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start);
        const auto next = (elapsed / interval + 1) * interval;
        co_await waitFor(context->shutdown, next - elapsed);
    }
}

QCoro::Task<void> appRootTask(AppContextPtr context, RootOptions options)
{
    // The one who started the core waits until the task first suspends (the window waits on
    // it at start-up): the stored files are read once it has let go, before any command is served.
    if (co_await waitFor(context->shutdown, std::chrono::milliseconds(0)) != waitTimedOut)
        co_return;
    readStoredFiles(*context);
    commandLoop(context);
    nowPlayingTicker(context);
    // The players popup says that none is known yet until the first player is adopted; without
    // a player nothing else would publish the list.
    context->publisher->publishPlayers(*context);

    KnownPlayers fromFile;
    if (options.files) {
        Store *store = &options.files->players();
        QThreadPool *pool = options.pool ? options.pool : QThreadPool::globalInstance();
        fromFile = co_await QtConcurrent::run(pool, [store] { return loadKnownPlayers(*store); });
    }
    if (context->shutdown->raised())
        co_return;
    mergeKnownPlayers(*context, fromFile);

    const auto local = options.onLocalNetwork ? options.onLocalNetwork : onLocalNetwork;
    QList<PlayerAddress> adopt;
    int elsewhere = 0;
    for (const KnownPlayer &entry : fromFile) {
        const PlayerAddress address = entry.address;
        if (local(address))
            adopt.append(address);
        else
            ++elsewhere;
    }
    if (elsewhere > 0)
        CLOG_DEBUG(logTarget, QStringLiteral("%1 remembered players are on another network").arg(elsewhere));
    for (const KnownPlayer &entry : fromFile) {
        const PlayerAddress address = entry.address;
        if (!adopt.contains(address))
            continue;
        adoptPlayer(context, address, std::nullopt, std::nullopt, entry.mac, true);
        if (entry.kept())
            keepUsersPlayer(*context, address, standingOf(entry));
    }

    if (options.discoveryDriver)
        co_await options.discoveryDriver(context);
}

void shutdownCore(AppContext &context)
{
    if (context.files)
        context.files->failureNotice().clear();
    context.shutdown->raise();
    context.commands.close();
    QList<PlayerAddress> addresses;
    for (const auto &[address, record] : context.players)
        addresses.append(address);
    for (const PlayerAddress &address : addresses)
        retirePlayer(context, address);
}

AppContextPtr startCore(const CoreThread &thread, RootOptions options,
                        const std::function<void(const AppContextPtr &)> &attach)
{
    return thread.call([&options, &attach] {
        AppContextPtr context = buildContext(options);
        if (attach)
            attach(context);
        appRootTask(context, options);
        return context;
    });
}

void stopCore(const CoreThread &thread, AppContextPtr &context)
{
    if (!context)
        return;
    thread.call([&context] {
        shutdownCore(*context);
        // The tasks keep their own handles until their frames finish on the core thread.
        context.reset();
    });
}

} // namespace corvale
