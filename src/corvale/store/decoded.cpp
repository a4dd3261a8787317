/*
 * Keeps a bounded list of what each player's decoder named and turns it into tab-separated text
 * and back. A status passes through decodedSnapshot when it is recorded, when it is read and again
 * when it is written, so one test decides what a line may hold. The list runs from oldest to
 * newest: a changed entry is taken out and appended again, and overflow falls off the front.
 * updateDecoded and moveDecoded change only the list in memory, so their caller has to call
 * saveDecoded when they return true.
 */
#include "corvale/store/decoded.h"

#include "bluos/documents/xmltext.h"
#include "corvale/store/store.h"
#include "corvale/store/store_text.h"

#include <QSet>

#include <algorithm>

namespace corvale {

namespace {

// The leading # makes parseDecoded skip this line. Without the line feed at the end, the first
// entry would join it and be skipped too.
constexpr auto header = "# What each player's decoder last named, for the track it named it for.\n";

// Blank text becomes absent, so the two compare equal in a key.
std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QStringView t = storetext::trimmed(*text);
    if (t.isEmpty())
        return std::nullopt;
    return t.toString();
}

std::optional<QString> columnText(QStringView column)
{
    const QStringView t = storetext::trimmed(column);
    if (t.isEmpty())
        return std::nullopt;
    return t.toString();
}

// Tabs separate columns and line breaks separate entries, so neither can be inside a text. The
// limit counts UTF-8 bytes, not characters: 2000 characters of three bytes each make 6000 and do
// not fit.
bool fitsOnLine(const std::optional<QString> &text)
{
    if (!text)
        return true;
    if (text->contains(u'\t') || text->contains(u'\n') || text->contains(u'\r'))
        return false;
    return text->toUtf8().size() <= 4096;
}

// Zero is written as 0, which keeps it apart from an absent number's empty column.
QString numberText(const std::optional<quint32> &n)
{
    return n ? QString::number(*n) : QString();
}

void removeAddress(DecodedEntries &entries, const PlayerAddress &address)
{
    entries.removeIf([&](const DecodedEntry &e) { return e.address == address; });
}

// The caller must first remove any entry of the same address, since duplicates are not looked for
// here.
void appendNewest(DecodedEntries &entries, DecodedEntry entry)
{
    entries.append(std::move(entry));
    if (entries.size() > decodedLimit)
        entries.remove(0, entries.size() - decodedLimit);
}

} // namespace

std::optional<DecodedTrack> decodedSnapshot(const DecodedTrack &status)
{
    DecodedTrack snapshot{
        trimmedText(status.quality), status.pid, status.song, trimmedText(status.streamUrl), trimmedText(status.title1),
        trimmedText(status.fn)};
    if (!snapshot.quality)
        return std::nullopt;
    // One text that does not fit refuses the whole status. Leaving out just that field could give
    // the track a different key.
    for (const auto *text : {&snapshot.quality, &snapshot.streamUrl, &snapshot.title1, &snapshot.fn})
        if (!fitsOnLine(*text))
            return std::nullopt;
    if (!trackKey(snapshot))
        return std::nullopt;
    return snapshot;
}

std::optional<TrackKey> trackKey(const DecodedTrack &status)
{
    TrackKey key{trimmedText(status.fn), trimmedText(status.streamUrl), trimmedText(status.title1), status.song,
                 status.pid};
    // A stream URL and a pid take part in the comparison but do not name a track by themselves: a
    // status with only those two has no key.
    if (!key.fn && !key.song && !key.title1)
        return std::nullopt;
    return key;
}

bool sameTrack(const DecodedTrack &a, const DecodedTrack &b)
{
    const std::optional<TrackKey> ka = trackKey(a);
    const std::optional<TrackKey> kb = trackKey(b);
    // Two statuses without a key are not the same track, even when their fields are equal. An
    // absent field matches only an absent one, so song 3 and no song differ.
    return ka && kb && *ka == *kb;
}

bool updateDecoded(DecodedEntries &entries, const PlayerAddress &address, const DecodedTrack &status)
{
    const std::optional<DecodedTrack> snapshot = decodedSnapshot(status);
    if (!snapshot)
        return false;
    // An unchanged entry keeps its place; being named again does not make it newer.
    for (const DecodedEntry &entry : entries)
        if (entry.address == address && sameTrack(entry.status, *snapshot) && entry.status.quality == snapshot->quality)
            return false;
    // Removing first also makes room: in a full list of 256 that has this address, the count goes
    // to 255 and back, and no other player is pushed out.
    removeAddress(entries, address);
    appendNewest(entries, DecodedEntry{address, *snapshot});
    return true;
}

bool moveDecoded(DecodedEntries &entries, const PlayerAddress &from, const PlayerAddress &to)
{
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const DecodedEntry &e) { return e.address == from; });
    if (it == entries.end())
        return false;
    // Copied before the erase, which invalidates the iterator.
    DecodedTrack moved = it->status;
    entries.erase(it);
    // An entry already at the new address wins and the moved one is dropped; the list has still
    // changed. When both addresses are equal, the entry just becomes the newest.
    const bool present =
        std::any_of(entries.cbegin(), entries.cend(), [&](const DecodedEntry &e) { return e.address == to; });
    if (!present)
        appendNewest(entries, DecodedEntry{to, std::move(moved)});
    return true;
}

std::optional<quint32> parseOptionalU32(QStringView text)
{
    // The upper bound makes the cast to 32 bits below lossless.
    const auto value = bluos::xmltext::parseUnsigned(storetext::trimmed(text), 0xFFFFFFFFu);
    if (!value)
        return std::nullopt;
    return quint32(*value);
}

DecodedEntries parseDecoded(QStringView text)
{
    // A later line of an address wins and takes the later place, and only the newest entries
    // stay: so the list is the last usable line of each address, for the addresses whose last
    // lines come latest. Walking from the end finds exactly those, each address once, and
    // stops when the list is full.
    DecodedEntries newestFirst;
    QSet<PlayerAddress> seen;
    const QList<QStringView> all = storetext::lines(text);
    for (auto line = all.crbegin(); line != all.crend() && newestFirst.size() < decodedLimit; ++line) {
        if (storetext::trimmed(*line).isEmpty() || line->startsWith(u'#'))
            continue;
        const QList<QStringView> columns = line->split(u'\t');
        // The address and six fields. Absent fields still have their tabs, so the count does not
        // vary.
        if (columns.size() != 7)
            continue;
        const std::optional<PlayerAddress> address = parsePlayerAddress(storetext::trimmed(columns[0]));
        if (!address || seen.contains(*address))
            continue;
        const DecodedTrack status{columnText(columns[1]), parseOptionalU32(columns[2]), parseOptionalU32(columns[3]),
                                  columnText(columns[4]), columnText(columns[5]),       columnText(columns[6])};
        const std::optional<DecodedTrack> snapshot = decodedSnapshot(status);
        if (!snapshot)
            continue;
        // Marked only once the line proved usable, so a broken later line does not hide an earlier
        // good one of the same address.
        seen.insert(*address);
        newestFirst.append(DecodedEntry{*address, *snapshot});
    }
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

QString formatDecoded(const DecodedEntries &entries)
{
    QString text = QString::fromLatin1(header);
    // A longer list loses its oldest entries here: with 300, writing starts at index 44.
    const qsizetype first = std::max<qsizetype>(0, entries.size() - decodedLimit);
    for (qsizetype i = first; i < entries.size(); ++i) {
        const DecodedEntry &entry = entries[i];
        const std::optional<DecodedTrack> s = decodedSnapshot(entry.status);
        if (!s)
            continue;
        // The column order must match the indexes parseDecoded reads.
        const QStringList columns{entry.address.toString(),
                                  *s->quality,
                                  numberText(s->pid),
                                  numberText(s->song),
                                  s->streamUrl.value_or(QString()),
                                  s->title1.value_or(QString()),
                                  s->fn.value_or(QString())};
        text += columns.join(u'\t') + u'\n';
    }
    return text;
}

DecodedEntries loadDecoded(Store &store)
{
    const std::optional<QString> text = store.load();
    return text ? parseDecoded(*text) : DecodedEntries{};
}

void saveDecoded(Store &store, const DecodedEntries &entries)
{
    // The text is built now, so later changes to the list need another call.
    store.setPending(formatDecoded(entries));
    store.saveSoon();
}

} // namespace corvale
