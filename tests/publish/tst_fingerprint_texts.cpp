// Fingerprints against a reference SipHash written straight from the algorithm's definition,
// the field encodings, and the shared text functions.
#include "corvale/artwork/disk_cache.h"
#include "corvale/publish/fingerprint.h"
#include "corvale/publish/texts.h"
#include "corvale/store/store_text.h"

#include <QTest>

#include <vector>

namespace {

// SipHash-c-d over a whole message, word by word as the algorithm is defined: no streaming,
// no shared code with the program's hasher.
quint64 referenceSipHash(int c, int d, const std::vector<quint8> &message, quint64 k0, quint64 k1)
{
    // The shift count must stay between 1 and 63, because a shift by 64 bits is undefined in C++.
    // The counts used below are 13, 16, 17, 21 and 32.
    auto rotl = [](quint64 x, int b) { return (x << b) | (x >> (64 - b)); };
    // Each key half goes into two of the four state words, mixed with the algorithm's fixed
    // starting constants.
    quint64 v0 = k0 ^ 0x736f6d6570736575ULL;
    quint64 v1 = k1 ^ 0x646f72616e646f6dULL;
    quint64 v2 = k0 ^ 0x6c7967656e657261ULL;
    quint64 v3 = k1 ^ 0x7465646279746573ULL;
    // One SipRound. It works on the captured state words in place, and each step reads what the
    // steps before it wrote, so the lines can't be reordered.
    auto round = [&] {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    };
    // Pad: the message, zeros up to 7 mod 8, then the length's low byte.
    std::vector<quint8> padded = message;
    // Stops one byte short of a full word to leave room for the length. A 7-byte message gets no
    // zeros and fills one word; an 8-byte message gets seven zeros and so a second word; an empty
    // one still yields one word.
    while (padded.size() % 8 != 7)
        padded.push_back(0);
    // The length is that of the message before padding, cut to its low byte, so messages of 256
    // bytes and more wrap around.
    padded.push_back(quint8(message.size() & 0xff));
    // The padded size is a multiple of 8 by now, so reading eight bytes from w stays inside the
    // vector.
    for (size_t w = 0; w < padded.size(); w += 8) {
        quint64 m = 0;
        // Going from byte 7 down to byte 0 leaves the first byte in the lowest bits: the word is
        // read little-endian whatever the host's byte order.
        for (int i = 7; i >= 0; --i)
            m = (m << 8) | padded[w + i];
        // The word enters v3 before the c compression rounds and v0 after them. Both are needed
        // for the published values to come out.
        v3 ^= m;
        for (int i = 0; i < c; ++i)
            round();
        v0 ^= m;
    }
    // Marks the end of the message before the d finishing rounds.
    v2 ^= 0xff;
    for (int i = 0; i < d; ++i)
        round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// The bytes 0, 1, 2 and so on up to n - 1, the message pattern of the published vectors. Values
// wrap after 255.
std::vector<quint8> counting(int n)
{
    std::vector<quint8> out;
    for (int i = 0; i < n; ++i)
        out.push_back(quint8(i));
    return out;
}

// Passes the size explicitly because the messages start with a zero byte, which would end a C
// string at once. The bytes are copied, so the result doesn't depend on the vector's lifetime.
QByteArray bytesOf(const std::vector<quint8> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size()));
}

// Each half is read little-endian: the key's byte 00 is the lowest byte of the first half and 08
// the lowest of the second.
constexpr quint64 paperK0 = 0x0706050403020100ULL; // the key 00 01 .. 0f
constexpr quint64 paperK1 = 0x0f0e0d0c0b0a0908ULL;

} // namespace

// The hashing tests lay out the expected bytes by hand and hash them with the reference routine,
// so a wrong encoding and a wrong hash both show up as a different value. The text tests are
// tables: Qt Test runs a slot once for each row that the slot of the same name ending in _data
// adds.
class TestFingerprintTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void referenceMatchesPublishedSipHash24()
    {
        // The reference routine reproduces the published SipHash-2-4 vectors, so its 1-3
        // variant is the algorithm and not a copy of the program's code.
        QCOMPARE(referenceSipHash(2, 4, {}, paperK0, paperK1), 0x726fdb47dd0e0e31ULL);
        // Fifteen bytes make one full word and a last word of seven message bytes plus the length,
        // so this vector covers both the block loop and the tail.
        QCOMPARE(referenceSipHash(2, 4, counting(15), paperK0, paperK1), 0xa129ca6149be45e5ULL);
    }

    // The lengths sit on and around multiples of 8, where the padding changes: 7 bytes leave room
    // for just the length, 8 need a further word, 9 spill one byte into it. Each length runs with
    // both keys.
    void sipHash13MatchesReference_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("zeroKey");
        for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 200}) {
            QTest::addRow("%d bytes, zero key", n) << n << true;
            QTest::addRow("%d bytes, counting key", n) << n << false;
        }
    }
    // Compares three ways of hashing the same bytes with the reference: the stream fed at once,
    // the whole-buffer function and the stream fed in pieces.
    void sipHash13MatchesReference()
    {
        QFETCH(int, length);
        QFETCH(bool, zeroKey);
        const quint64 k0 = zeroKey ? 0 : paperK0;
        const quint64 k1 = zeroKey ? 0 : paperK1;
        const std::vector<quint8> message = counting(length);
        const quint64 expected = referenceSipHash(1, 3, message, k0, k1);
        QCOMPARE(corvale::Fingerprint(k0, k1).bytes(bytesOf(message)).finish(), expected);
        // The artwork cache's whole-buffer hash names its files with the same function.
        QCOMPARE(corvale::sipHash13(bytesOf(message), k0, k1), expected);

        // Fed in uneven pieces, the stream gives the same value.
        corvale::Fingerprint f(k0, k1);
        const QByteArray all = bytesOf(message);
        qsizetype at = 0;
        // Piece sizes run 1, 2, 3, 4, 5 and then 1 again, so pieces start at changing offsets
        // within a word. For 9 bytes the pieces are 1, 2, 3 and the remaining 3 of a wanted 4; the
        // position then passes the end, which stops the loop. With no bytes the loop doesn't run.
        for (qsizetype piece = 1; at < all.size(); piece = piece % 5 + 1) {
            f.bytes(QByteArrayView(all.constData() + at, std::min(piece, all.size() - at)));
            at += piece;
        }
        QCOMPARE(f.finish(), expected);
    }

    void fieldEncodings()
    {
        // Texts in UTF-8 with a 0xFF end mark, integers little-endian at their width, flags as
        // one byte, optionals behind an 8-byte presence word, enumerations as 8 bytes.
        corvale::Fingerprint f;
        // The three characters take 2, 3 and 4 bytes in UTF-8. The byte 0xFF can't occur in UTF-8,
        // so it marks a text's end without ambiguity.
        f.text(u"é€😀").i32(-2).u8(7).flag(true).flag(false).optionalText(std::nullopt);
        f.optionalText(QStringLiteral("a")).optionalU32(5u).enumeration(3).i64(1);
        // In call order: nine text bytes and the end mark, -2 as FE FF FF FF, 7, the flags 1 and
        // 0, and eight zeros for the absent text with no end mark after them. Then come a presence
        // word and the text a, a presence word and 5 in four bytes, and 3 and 1 in eight bytes
        // each: 63 bytes in all.
        std::vector<quint8> expected = {
            0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 7, 1, 0, 0, 0, 0, 0,
            0,    0,    0,    0,    1,    0,    0,    0,    0,    0,    0,    0,    'a',  0xFF, 1, 0, 0, 0, 0, 0, 0,
            0,    5,    0,    0,    0,    3,    0,    0,    0,    0,    0,    0,    0,    1,    0, 0, 0, 0, 0, 0, 0};
        QCOMPARE(f.finish(), referenceSipHash(1, 3, expected, 0, 0));

        // A lone surrogate is hashed as U+FFFD, as the text would be encoded for display.
        const QChar lone(char16_t(0xD800));
        QCOMPARE(corvale::Fingerprint().text(QString(lone)).finish(),
                 referenceSipHash(1, 3, {0xEF, 0xBF, 0xBD, 0xFF}, 0, 0));
        // Moving a text's end between fields changes the value.
        QVERIFY(corvale::Fingerprint().text(u"ab").text(u"c").finish()
                != corvale::Fingerprint().text(u"a").text(u"bc").finish());
    }

    void longStreamsAcrossBlocks()
    {
        // Many fields of mixed widths and long texts with multi-byte characters: the value is
        // that of the same bytes laid out by hand.
        corvale::Fingerprint f;
        std::vector<quint8> expected;
        for (int i = 0; i < 300; ++i) {
            // The text starts with 0 to 16 two-byte characters, so the fields after it begin at
            // shifting offsets in the hasher's 8-byte words.
            const QString text = QString(i % 17, u'é') + QStringLiteral("x%1😀").arg(i);
            f.text(text).i32(i).flag(i % 2).i64(-i);
            const QByteArray utf8 = text.toUtf8();
            expected.insert(expected.end(), utf8.begin(), utf8.end());
            expected.push_back(0xFF);
            // Lowest byte first, written with shifts so that the expected bytes don't depend on
            // the host's byte order.
            for (int b = 0; b < 4; ++b)
                expected.push_back(quint8(quint32(i) >> (8 * b)));
            expected.push_back(quint8(i % 2));
            // The value is widened before it is negated and turned unsigned, which gives the full
            // 64-bit two's complement: for i = 1 all eight bytes are 0xFF.
            for (int b = 0; b < 8; ++b)
                expected.push_back(quint8(quint64(-qint64(i)) >> (8 * b)));
        }
        // Raw bytes go in as they are, with no end mark or length, and this run is much longer
        // than one 8-byte word.
        f.bytes(QByteArray(1000, 'z'));
        expected.insert(expected.end(), 1000, quint8('z'));
        QCOMPARE(f.finish(), referenceSipHash(1, 3, expected, 0, 0));
    }

    // The cell's check also remembers the value it was given, so the order of these calls matters:
    // the first 42 is news and the second is not. Just the latest value is held, which is why 42
    // is news again after 43.
    void cellSkipsOnlyRepeats()
    {
        corvale::FingerprintCell cell;
        QVERIFY(!cell.unchanged(0));
        QVERIFY(!cell.unchanged(0)); // 0 never counts as unchanged
        QVERIFY(!cell.unchanged(42));
        QVERIFY(cell.unchanged(42));
        QVERIFY(!cell.unchanged(43));
        QVERIFY(!cell.unchanged(42)); // A, B, A posts three times
    }

    // Blanks around the text are dropped and known names match in any case. Plain numbers from the
    // thousands up are shortened to thousands without decimals, so 1411 gives 1k. Other text is
    // kept with its ASCII letters in upper case.
    void qualityBadge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("badge");
        QTest::newRow("cd with blanks") << " cD \t"
                                        << "CD";
        QTest::newRow("mqa studio any case") << "MQAStudio"
                                             << "MQA";
        QTest::newRow("mqa authored") << "mqaAuthored"
                                      << "MQA";
        QTest::newRow("mqa") << "mqa"
                             << "MQA";
        QTest::newRow("hd") << "hd"
                            << "HR";
        QTest::newRow("bit rate") << "320000"
                                  << "320k";
        QTest::newRow("just over 1000") << "1411"
                                        << "1k";
        QTest::newRow("below 1000") << "999"
                                    << "999";
        // Digits that don't fit a 64-bit integer are kept as text and not shortened.
        QTest::newRow("too large for 64 bits") << "99999999999999999999999"
                                               << "99999999999999999999999";
        QTest::newRow("signed number") << "+2000"
                                       << "+2000";
        QTest::newRow("empty") << ""
                               << "";
        // The no-break space counts as a blank too, so nothing is left after trimming.
        QTest::newRow("blank") << " \u00A0 "
                               << "";
        QTest::newRow("non-ASCII kept") << "hifi é"
                                        << "HIFI é";
    }
    void qualityBadge()
    {
        QFETCH(QString, text);
        QFETCH(QString, badge);
        QCOMPARE(corvale::qualityBadge(text), badge);
    }

    // The letter comes from the first character that is not a blank, in upper case and without its
    // accent. Titles that start with anything but a letter, or have no characters left, go under
    // the number sign.
    void jumpLetter_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("letter");
        QTest::newRow("blanks then a") << "  abba"
                                       << "A";
        QTest::newRow("E acute") << "Édith"
                                 << "E";
        // The upper case of this letter is the two letters SS, of which one is kept.
        QTest::newRow("sharp s") << "ßtraße"
                                 << "S";
        QTest::newRow("digit") << "1999"
                               << "#";
        QTest::newRow("punctuation") << "(Live)"
                                     << "#";
        QTest::newRow("empty") << ""
                               << "#";
        QTest::newRow("only blanks") << " \u3000"
                                     << "#";
        QTest::newRow("greek omega") << "ωmega"
                                     << "Ω";
        // This letter and the l with stroke have no Unicode decomposition, so removing combining
        // accents alone would not turn them into O and L.
        QTest::newRow("o with stroke") << "øre"
                                       << "O";
        QTest::newRow("ae kept") << "æon"
                                 << "Æ";
        QTest::newRow("l with stroke") << "łódź"
                                       << "L";
        QTest::newRow("cyrillic") << "жук"
                                  << "Ж";
        // Letters that decompose through another accented letter fold to the base letter.
        for (const auto &[title, letter] :
             std::initializer_list<std::pair<const char16_t *, const char *>>{{u"\u01D5", "U"},
                                                                              {u"\u01D6", "U"},
                                                                              {u"\u01DE", "A"},
                                                                              {u"\u01FA", "A"},
                                                                              {u"\u01FE", "O"},
                                                                              {u"\u01EC", "O"},
                                                                              {u"\u022A", "O"}})
            QTest::newRow(qPrintable(QString::fromUtf16(title)))
                << QString::fromUtf16(title) << QString::fromLatin1(letter);
    }
    void jumpLetter()
    {
        QFETCH(QString, title);
        QFETCH(QString, letter);
        QCOMPARE(corvale::jumpLetter(title), letter);
    }

    // Hours appear from 3600 seconds on, and the minutes then take two digits: 3723 is 3600 + 2 *
    // 60 + 3, so 1:02:03. Negative times are shown as zero.
    void clockText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0:00";
        QTest::newRow("59") << qint64(59) << "0:59";
        QTest::newRow("75") << qint64(75) << "1:15";
        QTest::newRow("3599") << qint64(3599) << "59:59";
        QTest::newRow("3600") << qint64(3600) << "1:00:00";
        QTest::newRow("3723") << qint64(3723) << "1:02:03";
        QTest::newRow("negative") << qint64(-5) << "0:00";
    }
    void clockText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(corvale::clockText(seconds), text);
    }

    // Whole words are replaced, and the new word takes one of three case forms: all upper, first
    // letter upper, or lower for anything else.
    void normalizeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("My Favourites") << "My Favourites"
                                       << "My Favorites";
        QTest::newRow("all upper") << "FAVOURITES"
                                   << "FAVORITES";
        QTest::newRow("lower") << "favourite radio"
                               << "favorite radio";
        QTest::newRow("customise") << "Customise Home"
                                   << "Customize Home";
        // The match must end where the word ends; the extra d makes this another word.
        QTest::newRow("longer word kept") << "Customised"
                                          << "Customised";
        QTest::newRow("separators kept") << "favourites-list, 2"
                                         << "favorites-list, 2";
        QTest::newRow("mixed case not upper") << "fAVOURITE"
                                              << "favorite";
        QTest::newRow("other scripts") << "Избранное お気に入り"
                                       << "Избранное お気に入り";
        // An accented letter belongs to the word, so the known spelling doesn't start at a word
        // boundary here.
        QTest::newRow("letter next to word") << "éfavourite"
                                             << "éfavourite";
        // The emoji is two UTF-16 units, and neither half may be taken for a letter.
        QTest::newRow("emoji separator") << "😀favourites😀"
                                         << "😀favorites😀";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normalizeTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(corvale::normalizeTitle(title), expected);
    }

    // Just the first character changes, and the text may grow, as with the sharp s.
    void capitalise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("love") << "love"
                              << "Love";
        QTest::newRow("eclair") << "éclair"
                                << "Éclair";
        QTest::newRow("sharp s") << "ßx"
                                 << "SSx";
        QTest::newRow("digit") << "1st"
                               << "1st";
        QTest::newRow("empty") << ""
                               << "";
        // The first letter is a surrogate pair and has to be converted as one code point; a single
        // UTF-16 unit has no upper case.
        QTest::newRow("astral letter") << "𐐨x"
                                       << "𐐀x";
    }
    void capitalise()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(corvale::capitalise(text), expected);
    }

    // The first filter drops what is not a hexadecimal digit, so a text without any comes out
    // empty. The second keeps the length: the tab, U+0085 and U+007F each become one blank, while
    // the accented letter stays.
    void characterFilters()
    {
        QCOMPARE(corvale::storetext::hexDigitsLower(u"00:1A:2b:3C"), QStringLiteral("001a2b3c"));
        QCOMPARE(corvale::storetext::hexDigitsLower(u"g-Z"), QString());
        QCOMPARE(corvale::storetext::blankControls(u"a\tb\u0085c\u007Fé"), QStringLiteral("a b c é"));
    }
};

QTEST_GUILESS_MAIN(TestFingerprintTexts)
#include "tst_fingerprint_texts.moc"
