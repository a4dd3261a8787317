// The LSDP decoder against hand-built datagrams, good and broken.
#include "bluos/lsdp/packet.h"
#include "lsdp_builder.h"

#include <QtTest>

using namespace lsdptest;

namespace {

// One announcement as compact text: node id in hex, address, then each record's class and pairs.
QString render(const bluos::Announcement &a)
{
    QString out = QString::fromLatin1(a.nodeId.toHex()) + u'@' + a.address.toString();
    for (const bluos::AnnounceRecord &r : a.records) {
        // The class is padded to four hex digits: 8 becomes 0008. A record without pairs still
        // gets its braces, as in "0008{}".
        out += QStringLiteral(" %1{").arg(r.classId, 4, 16, QLatin1Char('0'));
        QStringList pairs;
        for (auto it = r.pairs.cbegin(); it != r.pairs.cend(); ++it)
            pairs << it.key() + u'=' + it.value();
        out += pairs.join(u',') + u'}';
    }
    return out;
}

// The explicit length 6 is needed because the id starts with a zero byte.
const QByteArray mac("\x00\x11\x22\xAA\xBB\xCC", 6);

// A valid announcement with one record. `last` is the final octet of the address, which lets a row
// tell two announcements of the same node apart.
QByteArray good(const QByteArray &node = mac, quint8 last = 5)
{
    return message('A', announceBody(node, octets(192, 168, 1, last), {record(1, {{"port", "11000"}})}));
}

} // namespace

// decode() and announcedPort() run once per row of their _data slots. The datagrams come from the
// builder's helpers, with raw bytes added where a row needs a length or count the helpers would
// not write.
class TestLsdpPacket : public QObject {
    Q_OBJECT

private slots:
    void query()
    {
        const QByteArray bytes = bluos::lsdpQuery();
        // The first six bytes are the header that header() also builds. Then comes one message:
        // its length 05 counts itself, the type byte 51 ('Q') and the three bytes after it.
        QCOMPARE(bytes.toHex(' '), QByteArray("06 4c 53 44 50 01 05 51 01 ff ff"));
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("refused"); // the error for a refused header, else empty
        // A message error does not refuse the packet, so this column and the announcements can
        // both be filled in one row.
        QTest::addColumn<QString>("firstError"); // the first error after the header, else empty
        QTest::addColumn<QStringList>("announcements");

        const QString none;
        const QString shortHeader = "malformed LSDP packet: shorter than a header";
        const QString wanted = "malformed LSDP packet: truncated: wanted one more byte";
        const QString pastField = "malformed LSDP packet: truncated: length ran past the end";
        const QString notFour = "malformed LSDP packet: address field was not four bytes of IPv4";
        const QString below = "malformed LSDP packet: message length below its own header";
        const QString pastMessage = "malformed LSDP packet: message length ran past the end";
        const QString goodText = "001122aabbcc@192.168.1.5 0001{port=11000}";
        const QString second = "001122aabbcc@192.168.1.6 0001{port=11000}";

        // Its one message is of type 'Q', not 'A', so it is passed over without an error.
        QTest::newRow("our own query decodes to nothing") << bluos::lsdpQuery() << none << none << QStringList();
        QTest::newRow("empty datagram") << QByteArray() << shortHeader << none << QStringList();
        QTest::newRow("five bytes") << QByteArray("\x06LSDP", 5) << shortHeader << none << QStringList();
        QTest::newRow("header alone") << header() << none << none << QStringList();
        QTest::newRow("no magic word") << QByteArray("\x06LSDQ\x01", 6) + good()
                                       << "malformed LSDP packet: missing the LSDP magic word" << none << QStringList();
        // The first byte says where the messages begin. If decoding started at byte 6, the FF
        // there would be taken for a message length.
        QTest::newRow("header length 9 skips bytes 6 to 8")
            << QByteArray("\x09LSDP\x01\xFF\x00\x41", 9) + good() << none << none << QStringList{goodText};
        QTest::newRow("version 2 accepted")
            << QByteArray("\x06LSDP\x02", 6) + good() << none << none << QStringList{goodText};
        // 0xF0 puts the start of the messages at 240, past the end of the datagram. That leaves
        // nothing to decode and is not an error.
        QTest::newRow("header length beyond the datagram")
            << QByteArray("\xF0LSDP\x01", 6) + good() << none << none << QStringList();
        // A message needs two bytes for length and type, so a single leftover byte ends decoding
        // quietly.
        QTest::newRow("trailing single byte") << packet({good()}) + 'x' << none << none << QStringList{goodText};
        QTest::newRow("other message types skipped unread")
            << packet({message('Q', "\x01\xFF\xFF"), message('Z', QByteArray(1, '\0')), good()}) << none << none
            << QStringList{goodText};

        // The body lacks even the length byte of the node id. The message's own length is intact,
        // so the decoder can still step to the next one.
        QTest::newRow("empty announce body, next still decoded")
            << packet({message('A', {}), good(mac, 6)}) << none << wanted << QStringList{second};
        // The sixteen bytes are all there, so the field reads well and fails for its size. In the
        // next row the length promises 16 bytes and 10 follow, so the read fails first, with a
        // different error.
        QTest::newRow("address of sixteen bytes")
            << packet({message('A', announceBody(mac, QByteArray(16, '\x01'), {})), good(mac, 6)}) << none << notFour
            << QStringList{second};
        QTest::newRow("address length running past the body")
            << packet({message('A', counted(mac) + char(16) + QByteArray(10, '\x01')), good(mac, 6)}) << none
            << pastField << QStringList{second};
        QTest::newRow("address of three bytes")
            << packet({message('A', announceBody(mac, "\x01\x02\x03", {}))}) << none << notFour << QStringList();
        QTest::newRow("node id running past the body")
            << packet({message('A', QByteArray("\x07\x00\x11", 3))}) << none << pastField << QStringList();
        QTest::newRow("no address length byte")
            << packet({message('A', counted(mac))}) << none << wanted << QStringList();
        QTest::newRow("no record count") << packet({message('A', counted(mac) + counted(octets(10, 0, 0, 1)))}) << none
                                         << wanted << QStringList();
        // The first 01 is the record count, the second half of a two-byte class.
        QTest::newRow("record cut after one class byte")
            << packet({message('A', counted(mac) + counted(octets(10, 0, 0, 1)) + QByteArray("\x01\x01", 2))}) << none
            << wanted << QStringList();
        QTest::newRow("record without its pair count")
            << packet({message('A', counted(mac) + counted(octets(10, 0, 0, 1)) + QByteArray("\x01\x00\x01", 3))})
            << none << wanted << QStringList();
        // The record count is 2. The first record (class 1, no pairs) is complete; the second has
        // the key "port" but no value. The good first record is not handed out by itself.
        QTest::newRow("value missing drops the whole announcement")
            << packet({message('A',
                               counted(mac) + counted(octets(10, 0, 0, 1)) + QByteArray("\x02\x00\x01\x00", 4)
                                   + QByteArray("\x01\x00\x02", 3) + counted("port"))})
            << none << wanted << QStringList();
        // The value claims 9 bytes and 2 follow.
        QTest::newRow("value running past the body")
            << packet({message('A',
                               counted(mac) + counted(octets(10, 0, 0, 1)) + QByteArray("\x01\x00\x01\x01", 4)
                                   + counted("port") + "\x09" + "11")})
            << none << pastField << QStringList();
        // The first message fails on its one-byte address, the second on its empty body. The later
        // error does not replace the earlier one.
        QTest::newRow("only the first error is kept")
            << packet({message('A', announceBody(mac, "\x01", {})), message('A', {}), good()}) << none << notFour
            << QStringList{goodText};

        // A length counts its own two header bytes, so anything below 2 is invalid and gives no
        // place for the next message. Decoding stops there: the good message behind it is not
        // found, while the one before it is kept.
        QTest::newRow("message length zero ends decoding")
            << packet({good()}) + QByteArray("\x00\x41", 2) + good(mac, 6) << none << below << QStringList{goodText};
        QTest::newRow("message length one ends decoding")
            << packet({good()}) + QByteArray("\x01\x41", 2) << none << below << QStringList{goodText};
        // The length 0x40 claims 64 bytes, of which 3 are present.
        QTest::newRow("message running past the datagram")
            << packet({good()}) + QByteArray("\x40\x41\x00", 3) << none << pastMessage << QStringList{goodText};
        // The magic word is in place, so the header is accepted, but the messages then start at
        // byte 0. The 00 found there is read as a message length below 2.
        QTest::newRow("header length zero reads the length byte as a message")
            << QByteArray("\x00LSDP\x01", 6) + good() << none << below << QStringList();

        QTest::newRow("no records") << packet({message('A', announceBody(mac, octets(10, 0, 0, 1), {}))}) << none
                                    << none << QStringList{"001122aabbcc@10.0.0.1"};
        // An empty node id is accepted. It is sent as the single length byte 0 and renders as
        // nothing before the '@'.
        QTest::newRow("record without pairs")
            << packet({message('A', announceBody({}, octets(10, 0, 0, 1), {record(0x0008, {})}))}) << none << none
            << QStringList{"@10.0.0.1 0008{}"};
        QTest::newRow("repeated key keeps the later value") << packet(
            {message('A', announceBody(mac, octets(10, 0, 0, 1), {record(1, {{"port", "11001"}, {"port", "11002"}})}))})
                                                            << none << none
                                                            << QStringList{"001122aabbcc@10.0.0.1 0001{port=11002}"};
        // Records keep their order on the wire (4 before 1), while pairs come out sorted: z is
        // sent first, but a is listed first.
        QTest::newRow("several records in order, pairs by key")
            << packet({message(
                   'A',
                   announceBody(mac, octets(10, 0, 0, 1),
                                {record(0x0004, {{"z", "1"}, {"a", "2"}}), record(0x0001, {{"name", "Den"}})}))})
            << none << none << QStringList{"001122aabbcc@10.0.0.1 0004{a=2,z=1} 0001{name=Den}"};
        // The junk lies inside the message and is counted by its length, so it does not shift the
        // start of a following message.
        QTest::newRow("bytes after the last record ignored")
            << packet({message('A', announceBody(mac, octets(10, 0, 0, 1), {record(1, {})}) + "junk")}) << none << none
            << QStringList{"001122aabbcc@10.0.0.1 0001{}"};
        // The byte FF cannot occur in UTF-8. In keys and values alike it turns into U+FFFD and the
        // announcement is kept.
        QTest::newRow("invalid UTF-8 replaced")
            << packet({message('A', announceBody(mac, octets(10, 0, 0, 1), {record(1, {{"na\xFF", "x\xFFy"}})}))})
            << none << none << QStringList{QString::fromUtf8("001122aabbcc@10.0.0.1 0001{na\uFFFD=x\uFFFDy}")};
        QTest::newRow("two announcements in one packet")
            << packet({good(), good(mac, 6)}) << none << none << QStringList{goodText, second};
    }

    void decode()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, refused);
        QFETCH(QString, firstError);
        QFETCH(QStringList, announcements);

        const auto result = bluos::decodePacket(datagram);
        // For a refused header there is no packet to look at, so the error's kind and text are the
        // whole check.
        if (!refused.isEmpty()) {
            QVERIFY(!result);
            QCOMPARE(result.error().kind(), bluos::ClientError::Kind::MalformedLsdp);
            QCOMPARE(result.error().text(), refused);
            return;
        }
        QVERIFY2(result, "the header should have been accepted");
        // Points into `result`, which has to stay alive while the pointer is used.
        const auto *packet = &result.value();
        // A missing error becomes an empty string, which compares equal to the `none` of the rows.
        QCOMPARE(packet->firstError ? packet->firstError->text() : QString(), firstError);
        QStringList rendered;
        for (const bluos::Announcement &a : packet->announcements)
            rendered << render(a);
        QCOMPARE(rendered, announcements);
    }

    // 11000 is the fallback for a value that is absent or not a valid port. One leading plus and
    // leading zeros are still valid.
    void announcedPort_data()
    {
        QTest::addColumn<QByteArray>("value"); // "-" stands for no port pair at all
        QTest::addColumn<int>("port");

        QTest::newRow("plain") << QByteArray("11001") << 11001;
        QTest::newRow("leading plus") << QByteArray("+11001") << 11001;
        // Zero is returned as announced and does not trigger the fallback.
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("leading zeros") << QByteArray("0080") << 80;
        QTest::newRow("largest") << QByteArray("65535") << 65535;
        // One above the largest 16-bit number. It must lead to the fallback and not wrap round to
        // 0.
        QTest::newRow("too large") << QByteArray("65536") << 11000;
        QTest::newRow("far too large") << QByteArray("99999999999999999999") << 11000;
        QTest::newRow("negative") << QByteArray("-1") << 11000;
        QTest::newRow("lone plus") << QByteArray("+") << 11000;
        QTest::newRow("lone minus") << QByteArray("-") << 11000;
        QTest::newRow("two plus signs") << QByteArray("++80") << 11000;
        QTest::newRow("trailing letter") << QByteArray("11000a") << 11000;
        QTest::newRow("inner space") << QByteArray("11 00") << 11000;
        // These bytes are the UTF-8 form of two digits outside ASCII. Unicode counts them as
        // digits, but a port has to be written with 0 to 9.
        QTest::newRow("arabic-indic digits") << QByteArray("\xD9\xA1\xD9\xA2") << 11000;
        QTest::newRow("empty") << QByteArray("") << 11000;
        // The value here is not used: announcedPort() recognises this row by its tag and leaves
        // the pair out. The "lone minus" row has the same value and does insert it.
        QTest::newRow("absent") << QByteArray("-") << 11000;
    }

    void announcedPort()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, port);
        bluos::AnnounceRecord record;
        record.classId = 1;
        // currentDataTag() returns a C string. The QByteArray on the other side makes this a
        // comparison of text, not of pointers.
        if (QTest::currentDataTag() != QByteArray("absent"))
            record.pairs.insert("port", QString::fromUtf8(value));
        record.pairs.insert("name", "Den");
        QCOMPARE(int(bluos::announcedPort(record)), port);
    }

    void playerClasses()
    {
        QList<quint16> players;
        // The counter is an int because a quint16 would wrap from 0xFFFF to 0 and the loop would
        // never end.
        for (int c = 0; c <= 0xFFFF; ++c) {
            if (bluos::isPlayerClass(quint16(c)))
                players << quint16(c);
        }
        QCOMPARE(players, (QList<quint16>{1, 3, 6, 8}));

        bluos::Announcement a;
        // 0x0106 has the low byte of player class 6 but is none itself, so the whole 16-bit class
        // must be compared. Of the two player records the first in list order, class 6, is the one
        // returned, not the lower class 1.
        a.records = {{0x0002, {}}, {0x0106, {}}, {0x0006, {{"name", "x"}}}, {0x0001, {}}};
        QVERIFY(a.playerRecord());
        QCOMPARE(a.playerRecord()->classId, quint16(6));
        // Removing index 3 before 2 keeps the second index valid. What remains is 0x0002 and
        // 0x0106, neither of them a player class.
        a.records.removeAt(3);
        a.records.removeAt(2);
        QVERIFY(!a.playerRecord());
    }
};

// The decoder works on byte arrays alone, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(TestLsdpPacket)
#include "tst_lsdp_packet.moc"
