#include "corvale/players/discovery_driver.h"

#include "bluos/client/player_client.h"
#include "corvale/core/arms.h"
#include "corvale/core/command.h"
#include "corvale/core/corethread.h"
#include "corvale/core/documents.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"
#include "corvale/core/signal.h"
#include "corvale/store/decoded.h"
#include "corvale/store/known_players.h"
#include "log/log.h"

#include <QPointer>
#include <QStringList>

namespace corvale {

namespace {

constexpr char logTarget[] = "corvale_gui";

// A player's MAC attribute as its /SyncStatus gives it; none when it could not be read.
QCoro::Task<std::optional<QString>> readMacWith(std::optional<bluos::PlayerClient> client,
                                                std::chrono::milliseconds timeout)
{
    if (!client)
        co_return std::nullopt;
    const auto text = co_await client->getText(QStringLiteral("/SyncStatus"), {}, timeout);
    if (!text)
        co_return std::nullopt;
    const auto document = readSyncStatusDocument(text.value(), nullptr);
    if (!document)
        co_return std::nullopt;
    co_return document->mac.value_or(QString());
}

// Whether the page on show belongs to the player.
bool ownsPage(const AppState &state, const PlayerAddress &address)
{
    if (state.page.owner() == address)
        return true;
    const auto *details = state.page.as<PageKind::Details>();
    return details && details->player == address;
}

// The player that gives up its place when the table is full and another announces itself: of
// those not answering now, the one not heard from for longest (a player that answered a while
// ago and left before one adopted a moment ago). A place is never taken from the chosen player
// or a player that answers, nor from one whose address the user typed in, one being updated,
// one whose firmware is offered or waits to be, or the player of the page on show. None when
// every place is held so.
std::optional<PlayerAddress> quietestPlayer(const AppContext &context)
{
    std::optional<PlayerAddress> found;
    std::chrono::steady_clock::time_point since;
    for (const auto &[address, record] : context.players) {
        if (!record.silentSince || record.card.answering || record.typed || isSelected(context, address)
            || record.upgradeWatches > 0 || record.runningUpgrade || firmwareOffered(context, address)
            || ownsPage(context.state, address))
            continue;
        if (!found || *record.silentSince < since) {
            found = address;
            since = *record.silentSince;
        }
    }
    return found;
}

// The socket, the registry and the link between them and the core. Lives on the core thread,
// parented to the core thread's context object so that it goes with that thread.
class DiscoveryService : public QObject {
public:
    DiscoveryService(DiscoverySetup setup, QObject *parent) : QObject(parent), m_duration(setup.sweepDuration)
    {
        m_socket = new bluos::DiscoverySocket(std::move(setup.socket), this);
        // A moved player is adopted at its new address before the first read there; its old
        // address is asked while its record is still in the table.
        if (!setup.registry.readPlayerMac)
            setup.registry.readPlayerMac = macReader(&CoreTimings::syncStatusTimeout);
        if (!setup.registry.readOldAddressMac)
            setup.registry.readOldAddressMac = macReader(&CoreTimings::oldAddressTimeout);
        if (!setup.registry.makeRoom)
            setup.registry.makeRoom = [self = QPointer<DiscoveryService>(this)](const PlayerAddress &key) {
                return self ? self->makeRoom(key) : std::nullopt;
            };
        if (!setup.registry.roomCanBeMade)
            setup.registry.roomCanBeMade = [self = QPointer<DiscoveryService>(this)] {
                const auto context = self ? self->liveContext() : nullptr;
                return context && quietestPlayer(*context).has_value();
            };
        if (!setup.registry.askNewcomer)
            setup.registry.askNewcomer = newcomerReader();
        m_registry = new PlayerRegistry(std::move(setup.registry), this);

        connect(m_socket, &bluos::DiscoverySocket::announcementReceived, this, &DiscoveryService::announced);
        connect(m_socket, &bluos::DiscoverySocket::lookingForPlayersChanged, this, [this](bool looking) {
            // Kept past the context's end, so that the sweeps' last word (none running) reaches the
            // window while the core shuts down.
            if (m_publisher)
                m_publisher->setLookingForPlayers(looking);
        });
        connect(m_registry, &PlayerRegistry::playerAdopted, this, &DiscoveryService::adopted);
        connect(m_registry, &PlayerRegistry::playerSeenAgain, this, &DiscoveryService::seenAgain);
        connect(m_registry, &PlayerRegistry::playerMoved, this, &DiscoveryService::moved);
        connect(m_registry, &PlayerRegistry::moveConfirmed, this, &DiscoveryService::confirmed);
        connect(m_registry, &PlayerRegistry::announcementHandled, this, &DiscoveryService::handled);
    }

    ~DiscoveryService() override { m_stop.stop(); }

    bluos::DiscoverySocket *socket() const { return m_socket; }
    PlayerRegistry *registry() const { return m_registry; }
    std::chrono::milliseconds sweepDuration() const { return m_duration; }
    bluos::StopToken stopToken() const { return m_stop.token(); }

    // The first use with a context: from now on announcements reach its table, and its
    // shutdown ends the sweeps and the listener.
    void attach(const AppContextPtr &context)
    {
        if (!m_context.expired() || !context)
            return;
        m_context = context;
        m_publisher = context->publisher;
        endOnShutdown(QPointer<DiscoveryService>(this), context->shutdown);
    }

    // The core's sync-status poll confirmed a move the announcements reported.
    void moveConfirmedByCore(const AppContextPtr &context, const PlayerAddress &from, const PlayerAddress &to)
    {
        rememberMovedPlayer(*context, from, to);
        const auto *record = findPlayer(*context, to);
        if (record && record->lastSyncStatus)
            m_registry->reportSyncStatus(to, record->lastSyncStatus->mac);
    }

private:
    static QCoro::Task<void> endOnShutdown(QPointer<DiscoveryService> self, std::shared_ptr<Signal> shutdown)
    {
        co_await waitFor(shutdown, std::nullopt);
        if (self)
            self->m_stop.stop();
    }

    // Reads a player's MAC through the client of its record, within the given one of the
    // core's timings.
    ReadPlayerMac macReader(std::chrono::milliseconds CoreTimings::*limit)
    {
        return [self = QPointer<DiscoveryService>(this), limit](PlayerAddress address) {
            std::optional<bluos::PlayerClient> client;
            std::chrono::milliseconds timeout = CoreTimings{}.*limit;
            if (const auto context = self ? self->liveContext() : nullptr) {
                if (const auto *record = findPlayer(*context, address))
                    client = record->client;
                timeout = context->timings.*limit;
            }
            return readMacWith(std::move(client), timeout);
        };
    }

    // Asks an address that is not in the table, within the short limit of the question whether
    // a player is still at its old address: the same question, whether anyone answers there.
    ReadPlayerMac newcomerReader()
    {
        return [self = QPointer<DiscoveryService>(this)](PlayerAddress address) {
            std::optional<bluos::PlayerClient> client;
            std::chrono::milliseconds timeout = CoreTimings{}.oldAddressTimeout;
            if (const auto context = self ? self->liveContext() : nullptr) {
                // Stopped with discovery, so that no read outlives the core's HTTP client.
                client = bluos::PlayerClient(address, context->http).withStop(self->m_stop.token());
                timeout = context->timings.oldAddressTimeout;
            }
            return readMacWith(std::move(client), timeout);
        };
    }

    AppContextPtr liveContext() const
    {
        auto context = m_context.lock();
        if (!context || context->shutdown->raised())
            return nullptr;
        return context;
    }

    // The registry follows the table: players added by address or from the players file are
    // known to it (with what their sync status said), forgotten ones are gone from it. It runs
    // before each announcement, so that a move is judged against the table as it is now.
    void followTable(AppContext &context)
    {
        m_quiet = true;
        for (const PlayerAddress &address : m_registry->addresses()) {
            if (!playerKnown(context, address))
                m_registry->retirePlayer(address);
        }
        for (const auto &[address, record] : context.players) {
            const auto known = m_registry->player(address);
            if (!known)
                m_registry->adoptPlayer(address, record.card.playerName, record.card.modelName, record.mac,
                                        !record.macFromAnnouncement);
            if (record.lastSyncStatus) {
                const auto reported = record.lastSyncStatus->mac ? parseMac(*record.lastSyncStatus->mac) : std::nullopt;
                if (!known || !known->syncStatusRead || known->reportedMac != reported)
                    m_registry->reportSyncStatus(address, record.lastSyncStatus->mac);
            }
        }
        m_quiet = false;
    }

    // The table is full and a player announces itself: a player that is not answering gives
    // up its place (see quietestPlayer). It stays in the players file; it comes back when it
    // announces itself again, is typed in, or at the next start.
    std::optional<PlayerAddress> makeRoom(const PlayerAddress &key)
    {
        const auto context = liveContext();
        if (!context)
            return std::nullopt;
        const std::optional<PlayerAddress> silent = quietestPlayer(*context);
        if (!silent)
            return std::nullopt;
        CLOG_INFO(logTarget, QStringLiteral("a player that is not answering gives its place to an announced one"),
                  {"id", silent->toString()}, {"to", key.toString()});
        retirePlayer(*context, *silent);
        dropAnnouncedMacs(*context, *silent);
        return silent;
    }

    void announced(const bluos::Announcement &announcement, const QHostAddress &sender)
    {
        const auto context = liveContext();
        if (!context)
            return;
        followTable(*context);
        m_registry->handleAnnouncement(announcement, sender);
    }

    // The chosen player that moved has been adopted at its new address: the core follows it.
    void handled(const PlayerAddress &address)
    {
        const auto moved = std::exchange(m_selectionMovedTo, std::nullopt);
        const auto context = liveContext();
        if (context && moved == address && context->selected == moved)
            context->send(Command::PlayerChanged{*moved});
    }

    void adopted(const PlayerAddress &address, const QString &name, const QString &model)
    {
        const auto context = liveContext();
        if (m_quiet || !context)
            return;
        const auto player = m_registry->player(address);
        adoptPlayer(context, address, name, model, player ? player->mac : std::nullopt, false);
    }

    void seenAgain(const PlayerAddress &address)
    {
        const auto context = liveContext();
        if (m_quiet || !context)
            return;
        const auto player = m_registry->player(address);
        adoptPlayer(context, address, std::nullopt, std::nullopt, player ? player->mac : std::nullopt, false);
    }

    void moved(const PlayerAddress &old, const PlayerAddress &now)
    {
        const auto context = liveContext();
        if (!context)
            return;
        AppContext &ctx = *context;
        const auto pending = m_registry->pendingMoves();
        const bool existed = playerKnown(ctx, now);
        retirePlayer(ctx, old);

        // The old address's own pages go; a details page follows the player.
        AppState &state = ctx.state;
        bool pageReplaced = false;
        bool detailsMoved = false;
        if (state.page.owner() == old) {
            state.setPage(PageKind::Browse{});
            pageReplaced = true;
        } else if (auto *details = state.page.as<PageKind::Details>(); details && details->player == old) {
            details->player = now;
            detailsMoved = true;
        }

        // The sync-status poll of the new address confirms the move when it reads this MAC.
        std::erase_if(ctx.announcedMacs, [&old](const auto &entry) { return entry.first == old; });
        if (const auto found = pending.constFind(now); found != pending.cend() && found->old == old)
            ctx.announcedMacs[now] = AnnouncedMac{found->mac, old};

        const bool selectionMoves = ctx.selected == old;
        if (existed) {
            if (auto *record = findPlayer(ctx, now))
                record->cachedQueue.reset();
            if (selectionMoves) {
                ctx.selected = now;
                ++ctx.selectionEpoch;
            }
            ctx.publisher->publishPlayers(ctx);
            if (ctx.selected == now && ctx.hooks.queueReread)
                ctx.hooks.queueReread(context, now);
        } else if (selectionMoves) {
            // The adoption of the new address, right after this, makes it the chosen player and
            // starts what a newly chosen player needs.
            ctx.selected.reset();
            ++ctx.selectionEpoch;
        }
        m_selectionMovedTo = selectionMoves ? std::optional(now) : std::nullopt;

        if (pageReplaced)
            ctx.showPage();
        if (detailsMoved)
            ctx.publisher->publishDetailsRows(ctx);
    }

    void confirmed(const PlayerAddress &old, const PlayerAddress &now)
    {
        const auto context = liveContext();
        if (!context)
            return;
        if (const auto found = context->announcedMacs.find(now);
            found != context->announcedMacs.end() && found->second.earlier == old)
            context->announcedMacs.erase(found);
        rememberMovedPlayer(*context, old, now);
    }

    bluos::DiscoverySocket *m_socket = nullptr;
    PlayerRegistry *m_registry = nullptr;
    std::chrono::milliseconds m_duration;
    std::weak_ptr<AppContext> m_context;
    std::shared_ptr<Publisher> m_publisher;
    bluos::StopSource m_stop;
    // While the registry is brought in line with the table, its adoptions are not the core's.
    bool m_quiet = false;
    std::optional<PlayerAddress> m_selectionMovedTo;
};

QCoro::Task<void> runSweep(QPointer<DiscoveryService> service)
{
    if (!service)
        co_return;
    const auto token = service->stopToken();
    co_await service->socket()->sweep(service->sweepDuration(), token);
}

QCoro::Task<void> runDriver(QPointer<DiscoveryService> service, AppContextPtr context)
{
    if (!service || context->shutdown->raised())
        co_return;
    service->attach(context);
    const auto token = service->stopToken();
    bluos::DiscoverySocket *socket = service->socket();
    co_await socket->sweep(service->sweepDuration(), token);
    if (!service || token.stopped())
        co_return;
    co_await socket->listen(token);
}

} // namespace

void rememberMovedPlayer(AppContext &context, const PlayerAddress &from, const PlayerAddress &to)
{
    const PlayerAddress &stored = from;
    if (context.knownPlayers.removeIf([&stored](const KnownPlayer &entry) { return entry.address == stored; }) > 0)
        context.saveKnownPlayers();
    if (moveDecoded(context.decodedEntries, from, to))
        context.saveDecoded();
}

bool enableDiscovery(const CoreThread &thread, RootOptions &options, DiscoverySetup setup)
{
    const std::shared_ptr<Publisher> publisher = options.publisher;
    QPointer<DiscoveryService> service = thread.call([&setup, &thread, publisher]() -> DiscoveryService * {
        auto *made = new DiscoveryService(std::move(setup), thread.context());
        const auto bound = made->socket()->bind();
        if (!bound) {
            const QString error = bound.error().text();
            CLOG_WARN(logTarget, QStringLiteral("could not bind the discovery port: %1").arg(error));
            if (publisher)
                publisher->toast(
                    QStringLiteral("could not bind the discovery port: %1. Add players by address instead.")
                        .arg(error));
            delete made;
            return nullptr;
        }
        QStringList targets;
        for (const QHostAddress &target : made->socket()->broadcastTargets())
            targets.append(target.toString());
        if (publisher)
            publisher->toast(QStringLiteral("looking for players on %1").arg(targets.join(QStringLiteral(", "))));
        return made;
    });
    if (!service)
        return false;

    options.discoveryDriver = [service](AppContextPtr context) { return runDriver(service, std::move(context)); };
    options.hooks.discoverySweep = [service](AppContextPtr context) {
        if (!service)
            return;
        service->attach(context);
        runSweep(service);
    };
    options.hooks.rememberPlayerAddress = [service](AppContextPtr context, PlayerAddress from, PlayerAddress to) {
        if (service)
            service->moveConfirmedByCore(context, from, to);
        else
            rememberMovedPlayer(*context, from, to);
    };
    return true;
}

} // namespace corvale
