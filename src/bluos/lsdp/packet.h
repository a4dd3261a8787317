// The LSDP packet codec: the one query the program sends and the decoding of received datagrams.
#pragma once

#include "bluos/client/client_error.h"
#include "bluos/player_address.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <optional>

namespace bluos {

// The UDP port players listen and announce on.
inline constexpr quint16 lsdpPort = 11430;

// One record of an announcement: a class id and its key/value pairs.
struct AnnounceRecord {
    quint16 classId = 0;
    // Ordered by key; a key repeated in one record keeps its last value.
    QMap<QString, QString> pairs;

    friend bool operator==(const AnnounceRecord &, const AnnounceRecord &) = default;
};

// One decoded announce message.
struct Announcement {
    // The node id as sent, possibly empty (players put their MAC here).
    QByteArray nodeId;
    // The IPv4 address the announcer gives for itself.
    QHostAddress address;
    // The records in packet order.
    QList<AnnounceRecord> records;

    // The first record whose class marks a player, or nullptr.
    const AnnounceRecord *playerRecord() const;

    friend bool operator==(const Announcement &, const Announcement &) = default;
};

// The outcome of decoding a datagram whose header was accepted.
struct DecodedPacket {
    QList<Announcement> announcements;
    // The first problem met after the header; what was decoded before and after it is kept.
    std::optional<ClientError> firstError;
};

// The query sent to every broadcast target: one "Q" message asking for all classes.
QByteArray lsdpQuery();

// True for the record classes that mark an announcement as a player's (1, 3, 6 and 8).
bool isPlayerClass(quint16 classId);

// Decodes one datagram. The error (a malformed-LSDP ClientError) means a bad header and nothing
// decoded; every other problem ends in a DecodedPacket with firstError set.
ClientResult<DecodedPacket> decodePacket(QByteArrayView datagram);

// The HTTP port a record announces under "port"; defaultPlayerPort (11000) when absent or not a
// decimal number from 0 to 65535 (one leading "+" allowed).
quint16 announcedPort(const AnnounceRecord &record);

} // namespace bluos

Q_DECLARE_METATYPE(bluos::Announcement)
