/*
 * Registers font files with Qt and sets the application's default font. Each file is read into
 * memory, and one in WOFF form is first rebuilt as a plain sfnt font, table by table. Fonts need
 * to be registered before the default is applied, since that step looks for its family in the font
 * database.
 */
#include "ui/fonts.h"

#include "log/log.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QList>
#include <QtEndian>

namespace corvale::ui {

namespace {

constexpr quint32 woffSignature = 0x774F4646; // "wOFF"
constexpr qsizetype woffHeaderSize = 44;
constexpr qsizetype woffEntrySize = 20;
constexpr qsizetype sfntHeaderSize = 12;
constexpr qsizetype sfntEntrySize = 16;
// Far above any face the program holds: a file that claims more is not believed.
constexpr qsizetype largestFont = 32 * 1024 * 1024;

quint32 read32(const QByteArray &data, qsizetype at)
{
    // There is no bounds check here or in read16: callers must have made sure that the bytes
    // exist.
    return qFromBigEndian<quint32>(data.constData() + at);
}

quint16 read16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

// Tables start on four-byte boundaries.
qsizetype padded(qsizetype length)
{
    // Rounds up to a multiple of four: 5 gives 8, while 8 stays 8.
    return (length + 3) & ~qsizetype(3);
}

} // namespace

QStringList embeddedFontFiles()
{
    return {QStringLiteral(":/Corvale/fonts/Geist-Bold.ttf"), QStringLiteral(":/Corvale/fonts/Geist-Regular.ttf"),
            QStringLiteral(":/Corvale/fonts/Geist-SemiBold.ttf"), QStringLiteral(":/Corvale/fonts/Geo-Regular.woff")};
}

// Checks the header and every directory entry before writing anything, then emits the sfnt header,
// its directory and the table bodies in one pass each. Any inconsistency returns an empty array,
// which registerFonts() treats as a failed font.
QByteArray sfntFromWoff(const QByteArray &woff)
{
    // The size test must come first, as it is what makes the header reads valid.
    if (woff.size() < woffHeaderSize || read32(woff, 0) != woffSignature)
        return {};
    const quint32 flavour = read32(woff, 4);
    const quint16 count = read16(woff, 12);
    // This also covers the whole directory, so the entry reads in the loop below stay within the
    // data.
    if (count == 0 || woff.size() < woffHeaderSize + count * woffEntrySize)
        return {};

    struct Table {
        quint32 tag;
        qsizetype from; // where its bytes start in the WOFF file
        qsizetype packed; // how many bytes it takes there
        qsizetype length; // its length unpacked
        quint32 checksum;
    };
    QList<Table> tables;
    tables.reserve(count);
    // Running size of the finished font: header, directory, then each padded table. Checking it
    // after every table limits the total as well as the single tables, before any memory is
    // reserved for output.
    qsizetype end = sfntHeaderSize + count * sfntEntrySize;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = woffHeaderSize + i * woffEntrySize;
        const Table table{read32(woff, entry), read32(woff, entry + 4), read32(woff, entry + 8),
                          read32(woff, entry + 12), read32(woff, entry + 16)};
        // A table is stored packed only when that makes it smaller, else as it is.
        if (table.packed > table.length || table.from + table.packed > woff.size() || table.length > largestFont)
            return {};
        end += padded(table.length);
        if (end > largestFont)
            return {};
        tables.append(table);
    }

    QByteArray out;
    out.reserve(end);
    put32(out, flavour);
    put16(out, count);
    quint16 power = 1;
    quint16 selector = 0;
    // Finds the largest power of two not above count, and its exponent. The header's search fields
    // follow from them: 10 tables give power 8 and selector 3, so 128, 3 and 160 - 128 = 32 are
    // written.
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    put16(out, quint16(power * 16));
    put16(out, selector);
    put16(out, quint16(count * 16 - power * 16));
    // Offsets count from the start of the output, past the directory: with 10 tables the first
    // body lies at 12 + 160 = 172. The bodies must follow in this same order and with the same
    // padding, or the offsets would point to the wrong bytes.
    qsizetype offset = sfntHeaderSize + count * sfntEntrySize;
    for (const Table &table : tables) {
        put32(out, table.tag);
        put32(out, table.checksum);
        put32(out, quint32(offset));
        put32(out, quint32(table.length));
        offset += padded(table.length);
    }
    for (const Table &table : tables) {
        QByteArray body = woff.mid(table.from, table.packed);
        if (table.packed < table.length) {
            // A zlib stream; qUncompress wants the unpacked length in front of it.
            QByteArray stream(4, '\0');
            qToBigEndian(quint32(table.length), stream.data());
            stream += body;
            body = qUncompress(stream);
            // A failed unpacking gives an empty array, which never matches, because a packed table
            // has a length above zero.
            if (body.size() != table.length)
                return {};
        }
        out += body;
        out.append(padded(table.length) - table.length, '\0');
    }
    return out;
}

// A file that cannot be read, unpacked or registered is logged and skipped, and the others still
// load. The result names each family once, even when several files belong to it.
QStringList registerFonts(const QStringList &files)
{
    QStringList families;
    for (const QString &file : files) {
        QFile source(file);
        QByteArray data = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        // The content decides, not the file name. A failed conversion leaves data empty, which
        // leads to the warning below.
        if (data.startsWith("wOFF"))
            data = sfntFromWoff(data);
        const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
        if (id < 0) {
            CLOG_WARN("corvale_gui", QStringLiteral("could not register a font, drawing with the fallback face"),
                      {"file", file});
            continue;
        }
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

void applyDefaultFont()
{
    QFont font = QGuiApplication::font();
    // Without the family the platform's default stays in place, but the pixel size below applies
    // either way.
    if (QFontDatabase::families().contains(QStringLiteral("Geist")))
        font.setFamilies({QStringLiteral("Geist")});
    font.setPixelSize(13);
    QGuiApplication::setFont(font);
}

} // namespace corvale::ui
