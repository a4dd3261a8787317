/*
 * Turns the list of stations into text and back, one station per line: the address, then a space
 * and the name when there is one. An address holds no white space, so the first space on a line
 * ends it. Parsing, formatting and adding share one address check, one name cleaning and one
 * limit. Loading and saving only pass the text between these functions and the Store, which does
 * the file work.
 */
#include "corvale/store/stations.h"

#include "corvale/store/store.h"
#include "corvale/store/store_text.h"

namespace corvale {

namespace {

// The first `count` Unicode characters of the text.
QStringView firstCharacters(QStringView text, qsizetype count)
{
    qsizetype i = 0;
    for (qsizetype seen = 0; i < text.size() && seen < count; ++seen) {
        // A surrogate pair is two UTF-16 units but one character, so both are stepped over
        // together: for one emoji and a count of 1, i ends at 2. Cutting between them would leave
        // half a character.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++i;
    }
    return text.left(i);
}

// ASCII letters folded only: Unicode folding would let a long s stand for "s".
bool startsWithAscii(QStringView text, QLatin1StringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(prefix[i].unicode()))
            return false;
    }
    return true;
}

// Compares exactly, so addresses that differ only in letter case count as two stations.
bool hasUrl(const QList<CustomStation> &stations, QStringView url)
{
    return std::any_of(stations.cbegin(), stations.cend(), [&](const CustomStation &s) { return s.url == url; });
}

} // namespace

bool isStationUrl(QStringView text)
{
    const QStringView url = storetext::trimmed(text);
    if (url.isEmpty() || storetext::characterCount(url) > 2000 || storetext::hasWhiteSpace(url))
        return false;
    qsizetype rest = 0;
    if (startsWithAscii(url, QLatin1StringView("http://")))
        rest = 7;
    else if (startsWithAscii(url, QLatin1StringView("https://")))
        rest = 8;
    else
        return false;
    return url.size() > rest && url[rest] != u'/';
}

QString cleanStationName(QStringView text)
{
    const QString name = storetext::blankControls(storetext::trimmed(text));
    // Trimmed a second time because the cut at 120 can leave a space at the end.
    return storetext::trimmed(firstCharacters(name, 120)).toString();
}

QList<CustomStation> parseStations(QStringView text)
{
    QList<CustomStation> stations;
    // Only the first stations are kept and the loader never logs, so the lines after them
    // cannot change the list; the duplicate check looks at no more than those.
    for (QStringView raw : storetext::lines(text)) {
        if (stations.size() == stationsLimit)
            break;
        const QStringView line = storetext::trimmed(raw);
        if (line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(u' ');
        const QStringView url = space < 0 ? line : line.left(space);
        const QStringView name = space < 0 ? QStringView() : line.mid(space + 1);
        if (!isStationUrl(url) || hasUrl(stations, url))
            continue;
        stations.append(CustomStation{cleanStationName(name), url.toString()});
    }
    return stations;
}

QString formatStations(const QList<CustomStation> &stations)
{
    QString text;
    // The limit counts entries looked at, not lines written: with 130 stations and one bad address
    // among the first 128, 127 lines come out.
    const qsizetype count = std::min(stations.size(), stationsLimit);
    for (qsizetype i = 0; i < count; ++i) {
        const CustomStation &station = stations[i];
        if (!isStationUrl(station.url))
            continue;
        text += storetext::trimmed(station.url);
        const QString name = cleanStationName(station.name);
        if (!name.isEmpty())
            text += u' ' + name;
        text += u'\n';
    }
    return text;
}

QList<CustomStation> loadStations(Store &store)
{
    const std::optional<QString> text = store.load();
    return text ? parseStations(*text) : QList<CustomStation>{};
}

void saveStations(Store &store, const QList<CustomStation> &stations)
{
    // The pending text must be set first, since saveSoon() may write at once on this thread.
    store.setPending(formatStations(stations));
    store.saveSoon();
}

bool addStation(QList<CustomStation> &stations, QStringView name, QStringView address)
{
    const QStringView url = storetext::trimmed(address);
    // The trimmed address is what gets compared and stored, so surrounding blanks cannot hide a
    // duplicate.
    if (!isStationUrl(url) || stations.size() >= stationsLimit || hasUrl(stations, url))
        return false;
    stations.append(CustomStation{cleanStationName(name), url.toString()});
    return true;
}

} // namespace corvale
