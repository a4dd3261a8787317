// libFuzzer entry for the LSDP decoder: any datagram must decode or be refused without reading
// outside it, and what decodes must hold together.
#include "bluos/lsdp/packet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto result = bluos::decodePacket(datagram);
    if (!result) {
        // A refusal is only ever about the header.
        if (size > 5 && datagram.sliced(1, 4) == QByteArrayView("LSDP"))
            __builtin_trap();
        if (result.error().kind() != bluos::ClientError::Kind::MalformedLsdp)
            __builtin_trap();
        return 0;
    }
    const bluos::DecodedPacket &packet = result.value();
    // Each announcement needs a message of at least two header bytes and a minimal body.
    if (qsizetype(packet.announcements.size()) * 9 > qsizetype(size))
        __builtin_trap();
    for (const bluos::Announcement &announcement : packet.announcements) {
        if (announcement.nodeId.size() > 255 || announcement.address.protocol() != QAbstractSocket::IPv4Protocol)
            __builtin_trap();
        for (const bluos::AnnounceRecord &record : announcement.records) {
            const quint16 port = bluos::announcedPort(record);
            const QString text = record.pairs.value(QStringLiteral("port"));
            if (text.isEmpty() && port != bluos::defaultPlayerPort)
                __builtin_trap();
        }
        (void)announcement.playerRecord();
    }
    if (packet.firstError)
        (void)packet.firstError->text();
    return 0;
}
