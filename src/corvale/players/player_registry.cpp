/*
 * Decides what an LSDP announcement does: it is dropped, refreshes a known player, adds a new one
 * or carries a player's identity to another address. Control runs from handleAnnouncement, through
 * a question to the old address and movePlayer when a move is due, to finishAnnouncement, which
 * applies the player limit before adoptPlayer fills the table. Coroutines do the asking and reach
 * the registry through a QPointer, tested after each wait. Receivers of the signals may delete the
 * registry, so code that needs members after an emit tests such a pointer too. A move stays in
 * m_pendingMoves until the new address reports the same MAC.
 */
#include "corvale/players/player_registry.h"

#include "bluos/lsdp/interfaces.h"
#include "bluos/lsdp/pause.h"
#include "corvale/players/mac.h"
#include "corvale/store/known_players.h"
#include "log/log.h"

#include <QPointer>

#include <algorithm>

namespace corvale {

namespace {

constexpr char target[] = "corvale_gui";

} // namespace

PlayerRegistry::PlayerRegistry(RegistryOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    // handleAnnouncement calls this function without testing it, and calling an empty
    // std::function throws, so an empty one is replaced here.
    if (!m_options.onLocalNetwork) {
        m_options.onLocalNetwork = [](const QHostAddress &address) {
            return bluos::onLocalNetwork(address, bluos::systemInterfaceAddresses());
        };
    }
}

PlayerRegistry::~PlayerRegistry()
{
    // Confirmations still waiting wake up, find the registry gone and end.
    m_stop.stop();
}

// The result points into m_players and holds only until that list next changes; copy what is
// needed before adding or removing a player.
PlayerRegistry::Player *PlayerRegistry::find(const PlayerAddress &address)
{
    for (Player &player : m_players) {
        if (player.address == address)
            return &player;
    }
    return nullptr;
}

const PlayerRegistry::Player *PlayerRegistry::find(const PlayerAddress &address) const
{
    return const_cast<PlayerRegistry *>(this)->find(address);
}

QList<PlayerAddress> PlayerRegistry::addresses() const
{
    QList<PlayerAddress> list;
    list.reserve(m_players.size());
    for (const Player &player : m_players)
        list.append(player.address);
    return list;
}

// Gives a copy, so the caller may keep it while players come and go.
std::optional<PlayerRegistry::Player> PlayerRegistry::player(const PlayerAddress &address) const
{
    if (const Player *found = find(address))
        return *found;
    return std::nullopt;
}

bool PlayerRegistry::samePendingMove(const PlayerAddress &old, const QString &mac, const PendingMove &value)
{
    return value.old == old && value.mac == mac;
}

// A known address keeps the name and model it was adopted with, whatever a later announcement
// says.
void PlayerRegistry::adoptPlayer(const PlayerAddress &address, const std::optional<QString> &name,
                                 const std::optional<QString> &model, const std::optional<QString> &mac,
                                 bool macRemembered)
{
    if (Player *known = find(address)) {
        // A remembered MAC never replaces one, nor fills in once the player reported its own.
        if (!known->mac && !(macRemembered && known->syncStatusRead)) {
            known->mac = mac;
            known->macRemembered = macRemembered;
        }
        emit playerSeenAgain(address);
        return;
    }
    // It gets a place now, so if it leaves and is refused again later, that refusal is a warning
    // once more.
    m_refused.remove(address);
    Player player;
    player.address = address;
    player.name = name.value_or(QStringLiteral("BluOS player"));
    player.model = model.value_or(QString());
    player.mac = mac;
    player.macRemembered = macRemembered;
    // The player is in the table before the signal goes out, so a receiver that looks the address
    // up finds it.
    m_players.append(player);
    // The core logs the adoption when it makes the player's record.
    emit playerAdopted(address, player.name, player.model);
}

bool PlayerRegistry::retirePlayer(const PlayerAddress &address)
{
    for (qsizetype i = 0; i < m_players.size(); ++i) {
        if (m_players.at(i).address == address) {
            m_players.removeAt(i);
            // A move to a player that is gone has nothing left to confirm.
            m_pendingMoves.remove(address);
            // Nothing of the registry is touched after this signal, so a receiver may delete it.
            emit playerRetired(address);
            return true;
        }
    }
    return false;
}

std::optional<PlayerAddress> PlayerRegistry::moveSource(const QString &mac, const PlayerAddress &key) const
{
    // Zones of one player share its MAC and host and differ by port, so records on the announced
    // host are no source of a move. Example: with the MAC known at host A on ports 11000 and
    // 11010, an announcement of host B with port 11010 moves A's 11010, while one with port 11020
    // moves nothing.
    QList<PlayerAddress> elsewhere;
    for (const Player &player : m_players) {
        if (player.mac == mac && !player.address.sameHost(key))
            elsewhere.append(player.address);
    }
    if (elsewhere.isEmpty())
        return std::nullopt;
    // One MAC on two different hosts leaves open which of them moved, so neither does. Comparing
    // with the first entry is enough to find a second host.
    for (const PlayerAddress &address : std::as_const(elsewhere)) {
        if (!address.sameHost(elsewhere.first())) {
            CLOG_WARN(target, QStringLiteral("several players answer to one identity; not moving any of them"),
                      {"to", key.toString()});
            return std::nullopt;
        }
    }
    for (const PlayerAddress &address : std::as_const(elsewhere)) {
        if (address.port() == key.port())
            return address;
    }
    CLOG_DEBUG(target,
               QStringLiteral("only other zones of this player are left at its old host; not moving any of them"),
               {"to", key.toString()});
    return std::nullopt;
}

void PlayerRegistry::handleAnnouncement(const bluos::Announcement &announcement, const QHostAddress &sender)
{
    // finishAnnouncement dereferences the player record without a test, so an announcement that
    // has none must end here.
    if (!announcement.playerRecord())
        return;
    if (!m_options.onLocalNetwork(announcement.address)) {
        CLOG_DEBUG(target, QStringLiteral("ignoring an announcement for an address on no local network"),
                   {"address", announcement.address.toString()});
        return;
    }
    const PlayerAddress key(announcement.address, bluos::announcedPort(*announcement.playerRecord()));
    const std::optional<QString> mac = announcedMac(announcement.nodeId);

    // Without a usable MAC no move can be recognised, and the announcement only concerns the
    // address it names.
    std::optional<PlayerAddress> old;
    if (mac)
        old = moveSource(*mac, key);
    if (old) {
        // Anyone on the network can send an announcement naming any address; only the player
        // itself, speaking from its new address, may take its identity there.
        if (!sender.isEqual(announcement.address, QHostAddress::ConvertV4MappedToIPv4)) {
            CLOG_WARN(target, QStringLiteral("refusing to move a player: its announcement came from another address"),
                      {"old", old->toString()}, {"to", key.toString()}, {"from", sender.toString()});
            return;
        }
        // The answer to the question already asked decides for this announcement too.
        if (m_asking.contains(key))
            return;
        // Any host can also announce another player's MAC from its own address. A player that
        // still answers at its old address has not moved, however the announcement reads.
        if (m_options.readOldAddressMac) {
            // Marked before the call, because the coroutine runs at once up to its first real wait
            // and may even finish within the call; oldAddressAnswered takes the mark away.
            m_asking.insert(key);
            askOldAddress(QPointer<PlayerRegistry>(this), announcement, *old, key, *mac, m_options.readOldAddressMac);
            return;
        }
        // False means that the registry is gone, so not even finishAnnouncement may run.
        if (!movePlayer(*old, key, *mac))
            return;
    }
    // A move has just taken the old record out, which leaves its place for the new address. At 256
    // players with a limit of 256, the move leaves 255 and the adoption needs no further room.
    finishAnnouncement(announcement, key, mac);
}

// Static, with its arguments by value: the caller's references are gone when the read ends, and
// the registry may be too. The copy of the function also keeps its closure alive while the read
// runs.
QCoro::Task<> PlayerRegistry::askOldAddress(QPointer<PlayerRegistry> self, bluos::Announcement announcement,
                                            PlayerAddress old, PlayerAddress key, QString mac, ReadPlayerMac read)
{
    const std::optional<QString> answer = co_await read(old);
    if (self)
        self->oldAddressAnswered(announcement, old, key, mac, answer);
}

void PlayerRegistry::oldAddressAnswered(const bluos::Announcement &announcement, const PlayerAddress &old,
                                        const PlayerAddress &key, const QString &mac,
                                        const std::optional<QString> &answer)
{
    // Cleared whatever the answer was, so that a later announcement of this address can raise the
    // question again.
    m_asking.remove(key);
    // With this answer the old record stays, and finishAnnouncement treats the announced address
    // as a player of its own with the same MAC.
    if (answer && parseMac(*answer) == mac) {
        CLOG_WARN(target, QStringLiteral("several players answer to one identity; not moving any of them"),
                  {"to", key.toString()});
    } else if (const Player *still = find(old); still && still->mac == mac) {
        // Silent, or another player answers there now: the player has moved. (Gone from the
        // table meanwhile, it has nothing left to move.)
        if (!movePlayer(old, key, mac))
            return;
    }
    finishAnnouncement(announcement, key, mac);
}

bool PlayerRegistry::movePlayer(const PlayerAddress &old, const PlayerAddress &key, const QString &mac)
{
    // Looked up before the removal below, which can shift the entries this pointer aims into.
    const Player *existing = find(key);
    // An address that already reported this very MAC needs no further confirmation.
    const bool confirmed = existing && existing->reportedMac == mac;
    for (qsizetype i = 0; i < m_players.size(); ++i) {
        if (m_players.at(i).address == old) {
            m_players.removeAt(i);
            break;
        }
    }
    CLOG_INFO(target, QStringLiteral("a player has changed address"), {"old", old.toString()}, {"to", key.toString()});
    // A move still pending from the address the player now leaves is void.
    m_pendingMoves.remove(old);
    // Noted before playerMoved goes out, so that a receiver reporting the sync status of an
    // already known new address can complete the move at once.
    if (!confirmed)
        m_pendingMoves.insert(key, PendingMove{old, mac});

    QPointer<PlayerRegistry> self(this);
    emit playerMoved(old, key);
    if (!self)
        return false;
    if (confirmed) {
        emit moveConfirmed(old, key);
        if (!self)
            return false;
    } else if (m_options.readPlayerMac) {
        // The task is not kept and runs on by itself; the stop token or the cleared pointer ends
        // it once the registry is gone.
        confirmMove(self, old, key, mac, m_stop.token(), m_options.confirmDelays, m_options.readPlayerMac);
    }
    return true;
}

void PlayerRegistry::finishAnnouncement(const bluos::Announcement &announcement, const PlayerAddress &key,
                                        const std::optional<QString> &mac, bool answered)
{
    // Only a new address costs a place; a known one passes even when the table is full.
    if (m_players.size() >= m_options.playerLimit && !find(key)) {
        // Settled before any question goes over the network: an answer would be of no use when no
        // player can yield.
        if (!m_options.makeRoom || (m_options.roomCanBeMade && !m_options.roomCanBeMade())) {
            refuse(key);
            emit announcementHandled(key);
            return;
        }
        // newcomerAnswered comes back here with `answered` set, which keeps the address from being
        // asked again without end. The limit is tested anew on that pass, since places may have
        // been freed or taken during the wait.
        if (m_options.askNewcomer && !answered) {
            askForPlace(announcement, key, mac);
            return;
        }
        // makeRoom must leave the player in this table: it is removed below, and an address that
        // is not found here counts as no room.
        const std::optional<PlayerAddress> freed = m_options.makeRoom(key);
        if (!freed || !find(*freed)) {
            refuse(key);
            emit announcementHandled(key);
            return;
        }
        // No playerRetired is sent, since makeRoom has already taken the player out of the
        // program's own table.
        m_players.removeIf([&freed](const Player &player) { return player.address == *freed; });
        m_pendingMoves.remove(*freed);
    }
    const bluos::AnnounceRecord &record = *announcement.playerRecord();
    std::optional<QString> name;
    std::optional<QString> model;
    // contains() tells a missing pair from an empty one: an empty name is kept as announced, and
    // only a missing one gets the default name in adoptPlayer.
    if (record.pairs.contains(QStringLiteral("name")))
        name = record.pairs.value(QStringLiteral("name"));
    if (record.pairs.contains(QStringLiteral("model")))
        model = record.pairs.value(QStringLiteral("model"));
    QPointer<PlayerRegistry> self(this);
    adoptPlayer(key, name, model, mac, false);
    if (self)
        emit announcementHandled(key);
}

void PlayerRegistry::askForPlace(const bluos::Announcement &announcement, const PlayerAddress &key,
                                 const std::optional<QString> &mac)
{
    // The answer to the question already asked decides for this announcement too.
    const bool waiting =
        std::any_of(m_waiting.cbegin(), m_waiting.cend(), [&key](const Newcomer &n) { return n.key == key; });
    // This repeated announcement counts as handled now; the one that raised the question gets its
    // own signal after the answer.
    if (m_asked.contains(key) || waiting) {
        emit announcementHandled(key);
        return;
    }
    // The time stored is when the failed answer came in. With the default of 60 seconds, an
    // address that failed 45 seconds ago is refused unasked, and from 60 seconds on it is asked
    // again.
    const auto asked = m_unanswered.constFind(key);
    const bool quiet =
        asked != m_unanswered.cend() && std::chrono::steady_clock::now() - *asked < m_options.newcomerQuiet;
    // Running and waiting questions count together: by default 4 + 64 = 68 may be open, and a
    // further address is refused.
    if (quiet || m_asked.size() + m_waiting.size() >= qsizetype(m_options.newcomerAsks) + m_options.newcomersWaiting) {
        refuse(key);
        emit announcementHandled(key);
        return;
    }
    // Newcomers pass through the queue even when a question could start at once, so they are asked
    // in the order they came.
    m_waiting.append(Newcomer{announcement, key, mac});
    askWaitingNewcomers();
}

void PlayerRegistry::askWaitingNewcomers()
{
    QPointer<PlayerRegistry> self(this);
    while (self && m_asked.size() < m_options.newcomerAsks && !m_waiting.isEmpty()) {
        // Taken from the queue and marked as asked before the call, so that an answer arriving
        // within it finds both lists right. The loop tests `self` again because such an answer can
        // emit signals.
        Newcomer next = m_waiting.takeFirst();
        m_asked.insert(next.key);
        // A read that ends at once answers within this call, and may start the next itself.
        askNewcomer(self, std::move(next.announcement), next.key, std::move(next.mac), m_options.askNewcomer);
    }
}

QCoro::Task<> PlayerRegistry::askNewcomer(QPointer<PlayerRegistry> self, bluos::Announcement announcement,
                                          PlayerAddress key, std::optional<QString> mac, ReadPlayerMac read)
{
    // Any text counts as an answer, even an empty one; only std::nullopt means that nobody is
    // there.
    const std::optional<QString> answer = co_await read(key);
    if (self)
        self->newcomerAnswered(announcement, key, mac, answer.has_value());
}

void PlayerRegistry::newcomerAnswered(const bluos::Announcement &announcement, const PlayerAddress &key,
                                      const std::optional<QString> &mac, bool answers)
{
    // Gives the slot back before the outcome is acted on, so the key can be asked about again and
    // the next in line can start.
    m_asked.remove(key);
    QPointer<PlayerRegistry> self(this);
    if (answers) {
        m_unanswered.remove(key);
        finishAnnouncement(announcement, key, mac, true);
    } else {
        const auto now = std::chrono::steady_clock::now();
        // Bounded, for a flood of identities: those past their quiet time go first.
        if (m_unanswered.size() >= qsizetype(m_options.playerLimit) * 4)
            m_unanswered.removeIf([&](const auto &entry) { return now - entry.value() >= m_options.newcomerQuiet; });
        // Reached when too few entries had passed their quiet time. With a limit of 256 the bound
        // is 1024; the whole record is then dropped, and those addresses may be asked again early.
        if (m_unanswered.size() >= qsizetype(m_options.playerLimit) * 4)
            m_unanswered.clear();
        m_unanswered.insert(key, now);
        CLOG_DEBUG(target, QStringLiteral("an announced player does not answer, so no place is given up for it"),
                   {"id", key.toString()});
        refuse(key);
        emit announcementHandled(key);
    }
    // The finished question left a slot free, which the next waiting newcomer takes.
    if (self)
        askWaitingNewcomers();
}

void PlayerRegistry::refuse(const PlayerAddress &key)
{
    const QString text =
        QStringLiteral("ignoring an announcement: already tracking %1 players").arg(m_options.playerLimit);
    // A player announces itself again and again; one warning says it was left out.
    if (m_refused.contains(key)) {
        CLOG_DEBUG(target, text, {"id", key.toString()});
        return;
    }
    // Bounded, for a network of endless passing players: past the bound, each is told again.
    if (m_refused.size() >= qsizetype(m_options.playerLimit) * 4)
        m_refused.clear();
    m_refused.insert(key);
    CLOG_WARN(target, text, {"id", key.toString()});
}

void PlayerRegistry::reportSyncStatus(const PlayerAddress &address, const std::optional<QString> &macAttribute)
{
    Player *known = find(address);
    if (!known)
        return;
    // Set even when no usable MAC came with the status: from here on adoptPlayer no longer fills
    // in a remembered one.
    known->syncStatusRead = true;
    const std::optional<QString> mac = macAttribute ? parseMac(*macAttribute) : std::nullopt;
    if (!mac)
        return;
    // Kept apart from `mac`, which may also come from an announcement or the players file; only a
    // reported MAC lets movePlayer treat a move as confirmed already.
    known->reportedMac = mac;
    known->mac = mac;
    known->macRemembered = false;
    // Comes last because it may emit a signal, after which `known` and the registry itself may be
    // gone.
    completePendingMove(address, *mac);
}

void PlayerRegistry::completePendingMove(const PlayerAddress &now, const QString &mac)
{
    const auto found = m_pendingMoves.constFind(now);
    if (found == m_pendingMoves.cend() || found->mac != mac)
        return;
    // Copied out first, since erasing the entry ends the life of what `found` points to.
    const PlayerAddress old = found->old;
    m_pendingMoves.erase(found);
    CLOG_DEBUG(target, QStringLiteral("a moved player confirmed its identity at its new address"),
               {"old", old.toString()}, {"to", now.toString()});
    emit moveConfirmed(old, now);
}

QCoro::Task<> PlayerRegistry::confirmMove(QPointer<PlayerRegistry> self, PlayerAddress old, PlayerAddress now,
                                          QString mac, bluos::StopToken stop, QList<std::chrono::milliseconds> delays,
                                          ReadPlayerMac read)
{
    bluos::Pause pause(stop);
    // Asked after each wait, because meanwhile a status report may have completed the move, a
    // further move voided it, or a newer one to the same address replaced it.
    auto stillPending = [&] {
        if (!self || stop.stopped())
            return false;
        const auto found = self->m_pendingMoves.constFind(now);
        return found != self->m_pendingMoves.cend() && samePendingMove(old, mac, *found);
    };
    for (std::chrono::milliseconds delay : delays) {
        // Even a first wait of 0 lets the adoption that follows the move happen first.
        co_await pause.until(delay);
        if (!stillPending())
            co_return;
        const std::optional<QString> reported = co_await read(now);
        if (!stillPending())
            co_return;
        if (!reported)
            continue;
        // An answer without a usable MAC decides nothing, so it is treated like silence and the
        // next try follows.
        const std::optional<QString> reportedMac = parseMac(*reported);
        if (!reportedMac)
            continue;
        // Another MAC means another player answers there: the move stays pending for the
        // status poll, but asking again will not change the answer.
        self->reportSyncStatus(now, reported);
        co_return;
    }
    // Only the asking ends here: the entry stays in m_pendingMoves, and a later reportSyncStatus
    // with the right MAC still completes the move.
    if (self) {
        CLOG_DEBUG(target, QStringLiteral("a moved player has not confirmed its identity yet"), {"old", old.toString()},
                   {"to", now.toString()});
    }
}

} // namespace corvale
