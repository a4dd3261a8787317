// The registry of known players: which players the program knows, under which address, and how
// an LSDP announcement adopts a player or follows it to a new address.
#pragma once

#include "bluos/client/stop_token.h"
#include "bluos/lsdp/packet.h"
#include "corvale/core/player_address.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace corvale {

// A player of the players file: its address and the MAC stored with it.
struct RememberedPlayer {
    PlayerAddress address;
    std::optional<QString> mac;
};

// A move whose new address has not yet confirmed the player's MAC.
struct PendingMove {
    PlayerAddress old;
    QString mac;

    friend bool operator==(const PendingMove &, const PendingMove &) = default;
};

// Reads the `mac` attribute of a player's sync status at an address: std::nullopt when the
// player could not be read, else the attribute's text (empty when it has none). Must end on its
// own (the HTTP client's time-outs). Write it as a plain function or a non-capturing lambda;
// a capturing lambda should only forward copies of what it needs to such a coroutine.
using ReadPlayerMac = std::function<QCoro::Task<std::optional<QString>>(PlayerAddress address)>;

struct RegistryOptions {
    // Whether an IPv4 address lies on one of the machine's networks; by default the system's
    // interfaces, read afresh on each call.
    std::function<bool(const QHostAddress &)> onLocalNetwork;
    // How a moved player's new address is asked for its MAC. Without one, only
    // reportSyncStatus() confirms moves.
    ReadPlayerMac readPlayerMac;
    // How the old address of a move is asked, within a short deadline of its own, whether the
    // player still answers there. When it answers with the announced MAC, some other host claims
    // the identity: nothing moves and the announced address becomes a further player. Without
    // one, moves are not checked.
    ReadPlayerMac readOldAddressMac;
    // When the new address of a pending move is asked, one try after each wait, until it answers.
    QList<std::chrono::milliseconds> confirmDelays = {
        std::chrono::seconds(0), std::chrono::seconds(1),  std::chrono::seconds(2), std::chrono::seconds(4),
        std::chrono::seconds(8), std::chrono::seconds(16), std::chrono::seconds(32)};
    // No new address is taken from announcements while this many players are known, unless
    // makeRoom frees a place. A refused address is warned about once until it gets a place.
    int playerLimit = 256;
    // Asked when an announcement names a new address while the table is full: takes a player
    // out of the program's table to make room for `key` and gives its address, or gives none
    // when no player should yield.
    std::function<std::optional<PlayerAddress>(const PlayerAddress &key)> makeRoom;
    // Whether makeRoom would find a player to yield now, without taking one out. Without one,
    // makeRoom decides alone.
    std::function<bool()> roomCanBeMade;
    // How a new address is asked, while the table is full, whether a player answers there at
    // all: a place is given up only for one that does (any answer but std::nullopt). Anyone can
    // announce endless identities that never answer. Without one, every announced address is
    // worth a place.
    ReadPlayerMac askNewcomer;
    // At most this many new addresses are asked at once, and this many more wait their turn;
    // the announcement of one beyond those is refused (a player announces itself again).
    int newcomerAsks = 4;
    int newcomersWaiting = 64;
    // An address that did not answer is refused without asking again for this long.
    std::chrono::milliseconds newcomerQuiet = std::chrono::seconds(60);
};

// Keeps the known players and decides about adoptions and moves. It only keeps identities; the
// rest of the program acts on its signals (create or retire a player's client and polls, make
// the chosen player and the open page follow, save the stored files). Lives on one thread.
class PlayerRegistry : public QObject {
    Q_OBJECT
public:
    struct Player {
        PlayerAddress address;
        // The announced name (possibly empty), else "BluOS player".
        QString name;
        // The announced model, else empty.
        QString model;
        // The player's identity.
        std::optional<QString> mac;
        // The MAC came from the players file and yields to the one the player reports.
        bool macRemembered = false;
        // The player's own sync status has been read at this address.
        bool syncStatusRead = false;
        // The MAC that sync status reported, when it held a usable one.
        std::optional<QString> reportedMac;
    };

    explicit PlayerRegistry(RegistryOptions options = {}, QObject *parent = nullptr);
    ~PlayerRegistry() override;

    // Adds a player, or completes a known one: an address already known only takes a MAC when
    // it has none (a remembered MAC not once the player reported its own), and is seen again.
    void adoptPlayer(const PlayerAddress &address, const std::optional<QString> &name,
                     const std::optional<QString> &model, const std::optional<QString> &mac, bool macRemembered);
    // Acts on one announcement whose datagram came from `sender`: ignores it, adopts the player,
    // or moves a known player (its MAC) to the announced address. A move is accepted only from
    // the very address it names, and, with readOldAddressMac, only once the old address has
    // been asked; the outcome then follows when it answered or its deadline passed, and further
    // announcements of the same address meanwhile change nothing.
    void handleAnnouncement(const bluos::Announcement &announcement, const QHostAddress &sender);
    // Takes a player out (the user forgot it). False when it was not known.
    bool retirePlayer(const PlayerAddress &address);
    // The player's sync status was read at `address` with this `mac` attribute text: its MAC
    // becomes the player's own, and a pending move to this address with the same MAC completes.
    void reportSyncStatus(const PlayerAddress &address, const std::optional<QString> &macAttribute);

    // In adoption order.
    QList<PlayerAddress> addresses() const;
    std::optional<Player> player(const PlayerAddress &address) const;
    int size() const { return int(m_players.size()); }
    // New address -> the move to it.
    QHash<PlayerAddress, PendingMove> pendingMoves() const { return m_pendingMoves; }

    // True when `value` is exactly the move from `old` with `mac`.
    static bool samePendingMove(const PlayerAddress &old, const QString &mac, const PendingMove &value);

signals:
    // A new player: create its client and start its status poll.
    void playerAdopted(const corvale::PlayerAddress &address, const QString &name, const QString &model);
    // A known player was adopted or announced again: wake its status poll if it is not
    // answering or is being followed through a firmware update.
    void playerSeenAgain(const corvale::PlayerAddress &address);
    // The user's forgetting took the player out.
    void playerRetired(const corvale::PlayerAddress &address);
    // The player at `old` now lives at `now`: retire the record at `old` and let the chosen
    // player and an open page of `old` follow. `now` may be known already; if not,
    // playerAdopted(now) follows at once.
    void playerMoved(const corvale::PlayerAddress &old, const corvale::PlayerAddress &now);
    // The move's new address confirmed the MAC: the stored files may follow it now.
    void moveConfirmed(const corvale::PlayerAddress &old, const corvale::PlayerAddress &now);
    // Everything an announcement for `address` does has been done: a move and the adoption
    // that follows it.
    void announcementHandled(const corvale::PlayerAddress &address);

private:
    Player *find(const PlayerAddress &address);
    const Player *find(const PlayerAddress &address) const;
    // The move the announcement asks for, or none (logging why not).
    std::optional<PlayerAddress> moveSource(const QString &mac, const PlayerAddress &key) const;
    // Retires `old` and notes the move to `key`. False when a receiver of the signals deleted
    // the registry.
    bool movePlayer(const PlayerAddress &old, const PlayerAddress &key, const QString &mac);
    // The old address answered `answer` (none: not at all): the move goes ahead or is refused,
    // then the announcement ends as any other.
    void oldAddressAnswered(const bluos::Announcement &announcement, const PlayerAddress &old, const PlayerAddress &key,
                            const QString &mac, const std::optional<QString> &answer);
    // The end of every announcement that gets this far: the limit, then the adoption.
    // `answered`: the address answered askNewcomer just now.
    void finishAnnouncement(const bluos::Announcement &announcement, const PlayerAddress &key,
                            const std::optional<QString> &mac, bool answered = false);
    // The table is full and `key` would take a place: asks it first, or refuses it.
    void askForPlace(const bluos::Announcement &announcement, const PlayerAddress &key,
                     const std::optional<QString> &mac);
    // Starts the next waiting asks, as many as may run.
    void askWaitingNewcomers();
    static QCoro::Task<> askNewcomer(QPointer<PlayerRegistry> self, bluos::Announcement announcement, PlayerAddress key,
                                     std::optional<QString> mac, ReadPlayerMac read);
    void newcomerAnswered(const bluos::Announcement &announcement, const PlayerAddress &key,
                          const std::optional<QString> &mac, bool answers);
    // The announcement of `key` finds the table full: logs it, as a warning the first time.
    void refuse(const PlayerAddress &key);
    static QCoro::Task<> askOldAddress(QPointer<PlayerRegistry> self, bluos::Announcement announcement,
                                       PlayerAddress old, PlayerAddress key, QString mac, ReadPlayerMac read);
    void completePendingMove(const PlayerAddress &now, const QString &mac);
    static QCoro::Task<> confirmMove(QPointer<PlayerRegistry> self, PlayerAddress old, PlayerAddress now, QString mac,
                                     bluos::StopToken stop, QList<std::chrono::milliseconds> delays,
                                     ReadPlayerMac read);

    RegistryOptions m_options;
    QList<Player> m_players;
    QHash<PlayerAddress, PendingMove> m_pendingMoves;
    // Announced addresses whose move waits for the old address's answer.
    QSet<PlayerAddress> m_asking;
    // Announced addresses refused for a full table since they last got a place.
    QSet<PlayerAddress> m_refused;
    // New addresses being asked whether they answer, and those waiting their turn.
    struct Newcomer {
        bluos::Announcement announcement;
        PlayerAddress key;
        std::optional<QString> mac;
    };
    QSet<PlayerAddress> m_asked;
    QList<Newcomer> m_waiting;
    // When each address that did not answer was asked.
    QHash<PlayerAddress, std::chrono::steady_clock::time_point> m_unanswered;
    bluos::StopSource m_stop;
};

} // namespace corvale
