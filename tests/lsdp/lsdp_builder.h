// Builds LSDP datagrams byte by byte for the tests, including broken ones.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace lsdptest {

inline QByteArray counted(const QByteArray &bytes)
{
    return char(quint8(bytes.size())) + bytes;
}

using Pairs = QList<QPair<QByteArray, QByteArray>>;

inline QByteArray record(quint16 classId, const Pairs &pairs)
{
    QByteArray out;
    out += char(classId >> 8);
    out += char(classId & 0xFF);
    out += char(quint8(pairs.size()));
    for (const auto &pair : pairs)
        out += counted(pair.first) + counted(pair.second);
    return out;
}

// An announce body: node id, the four address octets and the records.
inline QByteArray announceBody(const QByteArray &nodeId, const QByteArray &address, const QList<QByteArray> &records)
{
    QByteArray out = counted(nodeId) + counted(address);
    out += char(quint8(records.size()));
    for (const QByteArray &r : records)
        out += r;
    return out;
}

// A message of the given type with its length byte counting the two header bytes.
inline QByteArray message(char type, const QByteArray &body)
{
    return char(quint8(body.size() + 2)) + (type + body);
}

inline QByteArray header()
{
    return QByteArray("\x06LSDP\x01", 6);
}

inline QByteArray packet(const QList<QByteArray> &messages)
{
    QByteArray out = header();
    for (const QByteArray &m : messages)
        out += m;
    return out;
}

inline QByteArray octets(quint8 a, quint8 b, quint8 c, quint8 d)
{
    QByteArray out;
    out += char(a);
    out += char(b);
    out += char(c);
    out += char(d);
    return out;
}

// A whole one-announcement datagram from a player at `address` with `port` and `name`.
inline QByteArray playerAnnouncement(const QByteArray &mac, const QByteArray &address, const QByteArray &port,
                                     const QByteArray &name = "Kitchen", quint16 classId = 0x0001)
{
    return packet({message('A', announceBody(mac, address, {record(classId, {{"name", name}, {"port", port}})}))});
}

} // namespace lsdptest
