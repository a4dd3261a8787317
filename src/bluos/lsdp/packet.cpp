/*
 * Builds the discovery query and decodes received datagrams. decodePacket() checks the header,
 * then walks the length-prefixed messages behind it and passes the body of each 'A' message to
 * decodeAnnounce(), which reads its fields in wire order through a BodyReader. A bad header
 * refuses the whole datagram. A later error is only noted in the packet, next to the announcements
 * that did decode.
 */
#include "bluos/lsdp/packet.h"

#include <variant>

namespace bluos {

namespace {

constexpr char shorterThanHeader[] = "shorter than a header";
constexpr char missingMagic[] = "missing the LSDP magic word";
constexpr char lengthBelowHeader[] = "message length below its own header";
constexpr char messagePastEnd[] = "message length ran past the end";
constexpr char wantedOneMore[] = "truncated: wanted one more byte";
constexpr char fieldPastEnd[] = "truncated: length ran past the end";
constexpr char notIpv4[] = "address field was not four bytes of IPv4";

ClientError malformed(const char *reason)
{
    return ClientError::malformedLsdp(QString::fromLatin1(reason));
}

// Reads an announce body front to back; every read is bounded by the body.
class BodyReader {
public:
    explicit BodyReader(QByteArrayView body) : m_body(body) {}

    std::optional<quint8> byte()
    {
        if (m_pos >= m_body.size())
            return std::nullopt;
        // The cast matters where char is signed: 0xFF would otherwise read as -1.
        return quint8(m_body[m_pos++]);
    }

    // A length byte followed by that many bytes.
    std::variant<QByteArrayView, ClientError> counted()
    {
        const std::optional<quint8> length = byte();
        if (!length)
            return malformed(wantedOneMore);
        // m_pos never passes the end, so the difference is the number of bytes left and cannot be
        // negative. A length of zero is accepted and gives an empty view.
        if (*length > m_body.size() - m_pos)
            return malformed(fieldPastEnd);
        const QByteArrayView bytes = m_body.sliced(m_pos, *length);
        m_pos += *length;
        return bytes;
    }

private:
    // Only a view: the datagram's bytes must outlive the reader and the views that counted()
    // returns.
    QByteArrayView m_body;
    qsizetype m_pos = 0;
};

std::variant<QString, ClientError> readCounted(BodyReader &reader)
{
    auto bytes = reader.counted();
    if (auto *error = std::get_if<ClientError>(&bytes))
        return *error;
    // Invalid UTF-8 becomes U+FFFD rather than costing the announcement.
    return QString::fromUtf8(std::get<QByteArrayView>(bytes));
}

std::variant<Announcement, ClientError> decodeAnnounce(QByteArrayView body)
{
    BodyReader reader(body);
    Announcement announcement;

    auto nodeId = reader.counted();
    if (auto *error = std::get_if<ClientError>(&nodeId))
        return *error;
    // Copied out of the datagram, because DiscoverySocket reuses its receive buffer for the next
    // one.
    announcement.nodeId = std::get<QByteArrayView>(nodeId).toByteArray();

    // The bounds check comes before the four-byte check.
    auto address = reader.counted();
    if (auto *error = std::get_if<ClientError>(&address))
        return *error;
    const QByteArrayView octets = std::get<QByteArrayView>(address);
    if (octets.size() != 4)
        return malformed(notIpv4);
    // The first octet is the most significant: C0 A8 01 14 becomes 0xC0A80114, which is
    // 192.168.1.20.
    announcement.address = QHostAddress(quint32(quint8(octets[0])) << 24 | quint32(quint8(octets[1])) << 16
                                        | quint32(quint8(octets[2])) << 8 | quint32(quint8(octets[3])));

    const std::optional<quint8> recordCount = reader.byte();
    if (!recordCount)
        return malformed(wantedOneMore);
    // The count is a single byte, so a forged one reserves room for at most 255 records.
    announcement.records.reserve(*recordCount);
    for (int r = 0; r < *recordCount; ++r) {
        const std::optional<quint8> high = reader.byte();
        if (!high)
            return malformed(wantedOneMore);
        const std::optional<quint8> low = reader.byte();
        if (!low)
            return malformed(wantedOneMore);
        const std::optional<quint8> pairCount = reader.byte();
        if (!pairCount)
            return malformed(wantedOneMore);
        AnnounceRecord record;
        // High byte first: 0x00 0x03 is class 3.
        record.classId = quint16(*high << 8 | *low);
        for (int p = 0; p < *pairCount; ++p) {
            auto key = readCounted(reader);
            if (auto *error = std::get_if<ClientError>(&key))
                return *error;
            auto value = readCounted(reader);
            if (auto *error = std::get_if<ClientError>(&value))
                return *error;
            record.pairs.insert(std::get<QString>(key), std::get<QString>(value));
        }
        announcement.records.append(std::move(record));
    }
    // Bytes after the last record are ignored.
    return announcement;
}

} // namespace

// Returns the first match in wire order, or null. The pointer refers into this announcement's own
// records, so it must not be used after they change or are destroyed.
const AnnounceRecord *Announcement::playerRecord() const
{
    for (const AnnounceRecord &record : records) {
        if (isPlayerClass(record.classId))
            return &record;
    }
    return nullptr;
}

QByteArray lsdpQuery()
{
    // Each leading length counts itself: 6 covers the header through the first 0x01, and 5 covers
    // the 'Q' message. The braced list adds no terminating zero, so sizeof is exactly the 11 bytes
    // sent.
    static const char bytes[] = {0x06, 'L', 'S', 'D', 'P', 0x01, 0x05, 'Q', 0x01, char(0xFF), char(0xFF)};
    return QByteArray(bytes, sizeof bytes);
}

bool isPlayerClass(quint16 classId)
{
    return classId == 0x0001 || classId == 0x0003 || classId == 0x0006 || classId == 0x0008;
}

ClientResult<DecodedPacket> decodePacket(QByteArrayView datagram)
{
    const qsizetype size = datagram.size();
    // At least six bytes from here on, which keeps the slice below and the read of the first byte
    // in bounds.
    if (size <= 5)
        return malformed(shorterThanHeader);
    if (datagram.sliced(1, 4) != QByteArrayView("LSDP"))
        return malformed(missingMagic);

    // Neither the header length nor the version is checked further: later versions still parse.
    DecodedPacket packet;
    // Keeps the first error only; later ones are dropped.
    auto note = [&packet](const ClientError &error) {
        if (!packet.firstError)
            packet.firstError = error;
    };
    // The first byte says where the messages begin. If that is at or past the end, the loop does
    // not run and the packet comes back with neither announcements nor an error.
    qsizetype pos = quint8(datagram[0]);
    // A message needs both its length and its type byte, so a single leftover byte is ignored.
    while (pos + 1 < size) {
        const qsizetype length = quint8(datagram[pos]);
        // The length includes the length and type bytes. Going on with 0 would never advance the
        // walk.
        if (length < 2) {
            note(malformed(lengthBelowHeader));
            break;
        }
        // Without a usable length the start of the next message is unknown, so the walk ends but
        // keeps what it has decoded.
        if (pos + length > size) {
            note(malformed(messagePastEnd));
            break;
        }
        if (datagram[pos + 1] == 'A') {
            auto announcement = decodeAnnounce(datagram.sliced(pos + 2, length - 2));
            // A bad body does not end the walk, since the message length still leads to the next
            // message.
            if (auto *error = std::get_if<ClientError>(&announcement))
                note(*error);
            else
                packet.announcements.append(std::move(std::get<Announcement>(announcement)));
        }
        pos += length;
    }
    return packet;
}

// Falls back to the default port when the entry is absent, empty, not a plain decimal or above
// 65535. "+11000" gives 11000, while "-1" and "80a" give the default.
quint16 announcedPort(const AnnounceRecord &record)
{
    const auto found = record.pairs.constFind(QStringLiteral("port"));
    if (found == record.pairs.cend())
        return defaultPlayerPort;
    QStringView digits(*found);
    if (digits.startsWith(u'+'))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return defaultPlayerPort;
    quint32 value = 0;
    for (QChar c : digits) {
        // Only ASCII digits: QChar::isDigit would also take digits of other scripts.
        if (c < u'0' || c > u'9')
            return defaultPlayerPort;
        value = value * 10 + quint32(c.unicode() - u'0');
        // Checked after each digit, so value is at most 65535 before the next multiplication and a
        // long digit string cannot wrap round into range.
        if (value > 65535)
            return defaultPlayerPort;
    }
    return quint16(value);
}

} // namespace bluos
