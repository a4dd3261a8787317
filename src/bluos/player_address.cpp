/*
 * Reads player addresses from text and writes them back, accepting only exact, complete forms.
 * Parsing builds up from the small readers (digits, groups, port) to raw address bytes in network
 * order, which pass through a QHostAddress into the constructor. There they become the family flag
 * and byte array that equality, order and hash work on. Writing starts from those stored bytes, so
 * equal addresses give equal text. The readers keep no state and report a refusal as an empty
 * optional or false.
 */
#include "bluos/player_address.h"

#include <QDebug>
#include <QHashFunctions>
#include <QList>

namespace bluos {

namespace {

using Ipv4Bytes = std::array<quint8, 4>;
using Ipv6Bytes = std::array<quint8, 16>;

// ASCII digits only: QChar::isDigit() also accepts digits of other scripts, for which the callers'
// subtraction of '0' would give a wrong value.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Gives 0 to 15, or -1 for a character that is no hex digit, so callers must test the sign before
// using the result.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Four parts of one to three digits. A part with a leading zero is refused, so
// that "010" can never be taken for an octal or a decimal ten.
std::optional<Ipv4Bytes> readIpv4(QStringView text)
{
    Ipv4Bytes bytes{};
    qsizetype at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != u'.')
                return std::nullopt;
            ++at;
        }
        const qsizetype start = at;
        int value = 0;
        // The three-digit cap keeps value at or below 999. A fourth digit stays unread and fails
        // the next check: in "1234.1.1.1" the second part finds "4" where a dot must stand.
        while (at < text.size() && isDigit(text[at]) && at - start < 3) {
            value = value * 10 + (text[at].unicode() - u'0');
            ++at;
        }
        const qsizetype length = at - start;
        if (length == 0 || (length > 1 && text[start] == u'0') || value > 255)
            return std::nullopt;
        bytes[size_t(part)] = quint8(value);
    }
    // Four good parts are not enough: anything after them, even a space, refuses the text.
    if (at != text.size())
        return std::nullopt;
    return bytes;
}

// Colon-separated groups of one to four hex digits; the last one may be a
// dotted IPv4 address standing for two groups when the caller allows it.
bool readGroups(QStringView text, bool ipv4Last, QList<quint16> &groups)
{
    // One side of "::" may be empty, as the head of "::1" is. Without "::", an empty text yields
    // no groups and the caller's count of eight refuses it.
    if (text.isEmpty())
        return true;
    const QList<QStringView> pieces = text.split(u':');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces[i];
        if (ipv4Last && i == pieces.size() - 1 && piece.contains(u'.')) {
            const auto v4 = readIpv4(piece);
            if (!v4)
                return false;
            groups.append(quint16((*v4)[0] << 8 | (*v4)[1]));
            groups.append(quint16((*v4)[2] << 8 | (*v4)[3]));
            continue;
        }
        // A stray single colon, as in "1:" or ":1", leaves an empty piece and is refused here.
        // Four digits at most also keep the value within 16 bits, so the cast below loses nothing.
        if (piece.isEmpty() || piece.size() > 4)
            return false;
        int value = 0;
        for (QChar c : piece) {
            const int digit = hexValue(c);
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        groups.append(quint16(value));
    }
    return true;
}

// Reads the groups before and after "::" separately, then places the first set at the front and
// the second at the end of 16 zeroed bytes. Without "::" all eight groups are in the head.
std::optional<Ipv6Bytes> readIpv6(QStringView text)
{
    QList<quint16> head;
    QList<quint16> tail;
    const qsizetype gap = text.indexOf(u"::");
    if (gap < 0) {
        if (!readGroups(text, true, head) || head.size() != 8)
            return std::nullopt;
    } else {
        // The search starts one character after the gap, not two, so that ":::" is refused as well
        // as a second "::" further on.
        if (text.indexOf(u"::", gap + 1) >= 0)
            return std::nullopt;
        // An IPv4 part may only end the address, never stand before "::".
        if (!readGroups(text.first(gap), false, head) || !readGroups(text.sliced(gap + 2), true, tail))
            return std::nullopt;
        // "::" stands for at least one group of zeros.
        if (head.size() + tail.size() > 7)
            return std::nullopt;
    }
    Ipv6Bytes bytes{};
    for (qsizetype i = 0; i < head.size(); ++i) {
        bytes[size_t(2 * i)] = quint8(head[i] >> 8);
        bytes[size_t(2 * i + 1)] = quint8(head[i]);
    }
    // The tail is aligned to the end and the zeros between are the gap. For "fe80::1" the tail has
    // one group, so tailStart is 7 and it fills bytes 14 and 15.
    const qsizetype tailStart = 8 - tail.size();
    for (qsizetype i = 0; i < tail.size(); ++i) {
        bytes[size_t(2 * (tailStart + i))] = quint8(tail[i] >> 8);
        bytes[size_t(2 * (tailStart + i) + 1)] = quint8(tail[i]);
    }
    return bytes;
}

// Decimal digits up to 65535; leading zeros do no harm here.
std::optional<quint16> readPort(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after every digit, so value is at most 65535 before the next multiplication and
        // int cannot overflow however long the text is.
        if (value > 65535)
            return std::nullopt;
    }
    return quint16(value);
}

// Tells only whether the zone is a decimal number that fits 32 bits; the number itself is not
// kept. An interface name such as "eth0" is refused.
bool isZoneIndex(QStringView text)
{
    if (text.isEmpty())
        return false;
    quint64 value = 0;
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
        value = value * 10 + quint64(c.unicode() - u'0');
        if (value > 0xffffffffu)
            return false;
    }
    return true;
}

QHostAddress ipv4Host(const quint8 *bytes)
{
    // Each byte is widened before the shift: a quint8 would be promoted to int, where 192 << 24
    // does not fit.
    return QHostAddress(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]));
}

QString ipv4Text(const quint8 *bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

// RFC 5952: lower-case hex without leading zeros, the longest run of two or
// more zero groups (the first of equal runs) written as "::", and an
// IPv4-mapped address with its last 32 bits in dotted form.
QString ipv6Text(const Ipv6Bytes &bytes)
{
    // Mapped means ten zero bytes, then two of 0xff; the last four bytes are the IPv4 address.
    bool mapped = bytes[10] == 0xff && bytes[11] == 0xff;
    for (size_t i = 0; i < 10 && mapped; ++i)
        mapped = bytes[i] == 0;
    if (mapped)
        return QStringLiteral("::ffff:") + ipv4Text(bytes.data() + 12);

    std::array<quint16, 8> groups{};
    for (size_t i = 0; i < 8; ++i)
        groups[i] = quint16(bytes[2 * i] << 8 | bytes[2 * i + 1]);

    int bestStart = -1;
    // Starting at 1 with a strict comparison leaves a single zero group alone and lets the first
    // of equal runs win: 2001:db8:0:0:1:0:0:1 becomes "2001:db8::1:0:0:1". With no such run
    // bestStart stays -1, which no index matches.
    int bestLength = 1;
    for (int i = 0; i < 8;) {
        if (groups[size_t(i)] != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 8 && groups[size_t(end)] == 0)
            ++end;
        if (end - i > bestLength) {
            bestStart = i;
            bestLength = end - i;
        }
        i = end;
    }

    QString text;
    for (int i = 0; i < 8; ++i) {
        if (i == bestStart) {
            text += QStringLiteral("::");
            // The loop's own ++i takes the last step past the run.
            i += bestLength - 1;
            continue;
        }
        // After "::" no further colon may be added, hence the look at the end of the text.
        if (!text.isEmpty() && !text.endsWith(u':'))
            text += u':';
        text += QString::number(groups[size_t(i)], 16);
    }
    return text;
}

} // namespace

PlayerAddress::PlayerAddress(const QHostAddress &host, quint16 port) : m_port(port)
{
    switch (host.protocol()) {
    case QAbstractSocket::IPv4Protocol: {
        // The most significant byte goes first, so comparing the array byte by byte orders
        // addresses by their numeric value.
        const quint32 v4 = host.toIPv4Address();
        m_bytes[0] = quint8(v4 >> 24);
        m_bytes[1] = quint8(v4 >> 16);
        m_bytes[2] = quint8(v4 >> 8);
        m_bytes[3] = quint8(v4);
        break;
    }
    case QAbstractSocket::IPv6Protocol:
    case QAbstractSocket::AnyIPProtocol: {
        m_ipv6 = true;
        const Q_IPV6ADDR v6 = host.toIPv6Address();
        for (size_t i = 0; i < 16; ++i)
            m_bytes[i] = v6[int(i)];
        break;
    }
    default:
        break;
    }
}

QHostAddress PlayerAddress::host() const
{
    // This QHostAddress constructor reads 16 bytes in network order, so it serves IPv6 only; IPv4
    // has just four meaningful bytes.
    if (m_ipv6)
        return QHostAddress(m_bytes.data());
    return ipv4Host(m_bytes.data());
}

QString PlayerAddress::hostText() const
{
    return m_ipv6 ? ipv6Text(m_bytes) : ipv4Text(m_bytes.data());
}

QString PlayerAddress::urlHost() const
{
    return m_ipv6 ? u'[' + ipv6Text(m_bytes) + u']' : ipv4Text(m_bytes.data());
}

QString PlayerAddress::toString() const
{
    if (m_ipv6)
        return u'[' + ipv6Text(m_bytes) + QStringLiteral("]:") + QString::number(m_port);
    return ipv4Text(m_bytes.data()) + u':' + QString::number(m_port);
}

size_t qHash(const PlayerAddress &address, size_t seed) noexcept
{
    // Hashes the same three members that equality compares, so equal addresses hash alike. A
    // member added to the class must be added here too if it is to spread the hash.
    return qHashMulti(seed, address.m_ipv6, qHashBits(address.m_bytes.data(), address.m_bytes.size()), address.m_port);
}

std::optional<PlayerAddress> parsePlayerAddress(QStringView text)
{
    // A socket address: "a.b.c.d:port" or "[v6]:port".
    if (const qsizetype colon = text.indexOf(u':'); colon >= 0) {
        // A bare IPv6 address also contains a colon, so a failure here is not final: "fe80::1"
        // offers "fe80" as IPv4, fails and falls through to the readers below.
        const auto v4 = readIpv4(text.first(colon));
        const auto port = readPort(text.sliced(colon + 1));
        if (v4 && port)
            return PlayerAddress(ipv4Host(v4->data()), *port);
    }
    // An opening bracket settles the form: whatever fails from here on refuses the text, and a
    // port is required.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u"]:");
        if (close < 0)
            return std::nullopt;
        // The bracket at index 0 makes close at least 1, so the length is never negative. In
        // "[fe80::1%3]:11000" close is 10 and inside is "fe80::1%3", which the zone step cuts to
        // "fe80::1".
        QStringView inside = text.sliced(1, close - 1);
        if (const qsizetype percent = inside.indexOf(u'%'); percent >= 0) {
            if (!isZoneIndex(inside.sliced(percent + 1)))
                return std::nullopt;
            inside = inside.first(percent);
        }
        const auto v6 = readIpv6(inside);
        const auto port = readPort(text.sliced(close + 2));
        if (!v6 || !port)
            return std::nullopt;
        return PlayerAddress(QHostAddress(v6->data()), *port);
    }
    // A bare address takes the players' usual port.
    if (const auto v4 = readIpv4(text))
        return PlayerAddress(ipv4Host(v4->data()), defaultPlayerPort);
    if (const auto v6 = readIpv6(text))
        return PlayerAddress(QHostAddress(v6->data()), defaultPlayerPort);
    return std::nullopt;
}

std::optional<QHostAddress> parseIpAddress(QStringView text)
{
    if (const auto v4 = readIpv4(text))
        return ipv4Host(v4->data());
    if (const auto v6 = readIpv6(text))
        return QHostAddress(v6->data());
    return std::nullopt;
}

QDebug operator<<(QDebug debug, const PlayerAddress &address)
{
    // Puts the caller's spacing and quoting settings back on return, so they still hold for what
    // is streamed next.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "PlayerAddress(" << address.toString() << ')';
    return debug;
}

} // namespace bluos
