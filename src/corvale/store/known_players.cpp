#include "corvale/store/known_players.h"

#include "corvale/players/mac.h"
#include "corvale/store/store.h"
#include "corvale/store/store_text.h"
#include "log/log.h"

#include <QSet>

#include <utility>

namespace corvale {

namespace {

constexpr const char *target = "corvale_gui::known";
constexpr auto header = "# Players Corvale has seen: host:port, then the MAC it last answered with.\n";
// The last word of a line whose address the user typed in, and of one whose player the user
// chose. A copy of the program that does not know a mark keeps the line's address all the same
// (without its MAC, which the player tells again when it answers).
constexpr auto typedMark = u"typed";
constexpr auto chosenMark = u"chosen";

QList<QStringView> words(QStringView line)
{
    QList<QStringView> result;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && storetext::isWhiteSpace(line[i].unicode()))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !storetext::isWhiteSpace(line[i].unicode()))
            ++i;
        if (i > start)
            result.append(line.mid(start, i - start));
    }
    return result;
}

QString macText(const QString &digits)
{
    QString text;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        if (i > 0)
            text += u':';
        text += digits.mid(i, 2);
    }
    return text;
}

// One kind of bad line: said once after the whole file was read, naming the first such line
// and counting the others, so that a long file cannot flood the log.
struct BadLines {
    QString first;
    qsizetype count = 0;

    void add(QStringView line)
    {
        if (count++ == 0)
            first = line.toString();
    }
    void warn(const QString &message) const
    {
        if (count == 0)
            return;
        QString text = message.arg(first);
        if (count > 1)
            text += QStringLiteral(" (and %1 more like it)").arg(count - 1);
        CLOG_WARN(target, text);
    }
};

// The oldest entry that `pick` accepts; -1 when there is none.
template <typename Pick>
qsizetype oldest(const KnownPlayers &entries, Pick pick)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (pick(entries.at(i)))
            return i;
    }
    return -1;
}

// A long file loses its oldest entries: those the user neither chose nor typed first, those
// typed last.
void keepNewest(KnownPlayers &entries)
{
    while (entries.size() > knownPlayersLimit) {
        qsizetype place = oldest(entries, [](const KnownPlayer &e) { return !e.kept(); });
        if (place < 0)
            place = oldest(entries, [](const KnownPlayer &e) { return !e.typed; });
        entries.removeAt(place >= 0 ? place : 0);
    }
}

} // namespace

std::optional<QString> parseMac(QStringView text)
{
    const QString digits = storetext::hexDigitsLower(text);
    if (digits.size() != 12 || !usableMac(digits))
        return std::nullopt;
    return digits;
}

KnownPlayers parseKnownPlayers(QStringView text)
{
    KnownPlayers entries;
    // A file may hold far more lines than the list keeps; each line is looked up once.
    const QList<QStringView> all = storetext::lines(text);
    QSet<PlayerAddress> seen;
    seen.reserve(all.size());
    BadLines notAddresses;
    BadLines badMacs;
    BadLines extraWords;
    for (QStringView raw : all) {
        const QStringView line = storetext::trimmed(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QList<QStringView> parts = words(line);
        const bool typed = parts.size() > 1 && parts.back() == typedMark;
        const bool chosen = parts.size() > 1 && parts.back() == chosenMark;
        if (typed || chosen)
            parts.removeLast();
        const std::optional<PlayerAddress> address = parsePlayerAddress(parts.front());
        if (!address) {
            notAddresses.add(line);
            continue;
        }
        // The first line of an address wins and keeps its place.
        const qsizetype before = seen.size();
        seen.insert(*address);
        if (seen.size() == before)
            continue;
        KnownPlayer entry{std::nullopt, *address, typed, chosen};
        if (parts.size() == 2) {
            entry.mac = parseMac(parts[1]);
            if (!entry.mac)
                badMacs.add(line);
        } else if (parts.size() > 2) {
            extraWords.add(line);
        }
        entries.append(entry);
    }
    notAddresses.warn(QStringLiteral("ignoring %1 in the players file: not an address"));
    badMacs.warn(QStringLiteral("ignoring the MAC on %1 in the players file"));
    extraWords.warn(QStringLiteral("ignoring all but the address on %1 in the players file"));
    if (entries.size() > knownPlayersLimit) {
        CLOG_WARN(target,
                  QStringLiteral("the players file lists %1 players; trying the %2 most recent")
                      .arg(entries.size())
                      .arg(knownPlayersLimit));
        keepNewest(entries);
    }
    return entries;
}

QString formatKnownPlayers(const KnownPlayers &entries)
{
    QString text = QString::fromLatin1(header);
    for (const KnownPlayer &entry : entries) {
        text += entry.address.toString();
        if (entry.mac)
            text += u' ' + macText(*entry.mac);
        if (entry.typed)
            text += u' ' + QString::fromUtf16(typedMark);
        else if (entry.chosen)
            text += u' ' + QString::fromUtf16(chosenMark);
        text += u'\n';
    }
    return text;
}

KnownPlayers loadKnownPlayers(Store &store)
{
    const std::optional<QString> text = store.load();
    return text ? parseKnownPlayers(*text) : KnownPlayers{};
}

void saveKnownPlayers(Store &store, const KnownPlayers &entries)
{
    store.setPending(formatKnownPlayers(entries));
    store.saveSoon();
}

bool updateKnownMac(KnownPlayers &entries, const PlayerAddress &address, const std::optional<QString> &mac)
{
    for (KnownPlayer &entry : entries) {
        if (entry.address != address)
            continue;
        if (entry.mac == mac)
            return false;
        entry.mac = mac;
        return true;
    }
    return false;
}

Standing standingOf(const KnownPlayer &entry)
{
    if (entry.typed)
        return Standing::Typed;
    return entry.chosen ? Standing::Chosen : Standing::Announced;
}

bool keepKnownPlayer(KnownPlayers &entries, const PlayerAddress &address, Standing standing)
{
    for (KnownPlayer &entry : entries) {
        if (entry.address != address)
            continue;
        if (standing == Standing::Announced || entry.typed)
            return false;
        if (standing == Standing::Typed) {
            entry.typed = true;
            return true;
        }
        return !std::exchange(entry.chosen, true);
    }
    return false;
}

bool rememberAddress(KnownPlayers &entries, const PlayerAddress &address, Standing standing)
{
    qsizetype sameIp = 0;
    for (const KnownPlayer &entry : entries) {
        if (entry.address == address)
            return keepKnownPlayer(entries, address, standing);
        if (entry.address.sameHost(address))
            ++sameIp;
    }
    if (sameIp >= knownPortsPerIp) {
        CLOG_DEBUG(target, QStringLiteral("not remembering: %1 already from that address").arg(knownPortsPerIp),
                   {"id", address.toString()});
        return false;
    }
    if (entries.size() >= knownPlayersLimit) {
        // A host may announce any number of identities that answer once: they take the places of
        // their own kind (those of an earlier run's crowd too), never those of the players the
        // user chose or typed.
        qsizetype place = oldest(entries, [](const KnownPlayer &e) { return !e.kept(); });
        if (place < 0 && standing == Standing::Announced) {
            CLOG_DEBUG(target, QStringLiteral("not remembering: the players file is full of players to keep"),
                       {"id", address.toString()});
            return false;
        }
        if (place < 0)
            place = oldest(entries, [](const KnownPlayer &e) { return !e.typed; });
        entries.removeAt(place >= 0 ? place : 0);
    }
    entries.append(KnownPlayer{std::nullopt, address, standing == Standing::Typed, standing == Standing::Chosen});
    return true;
}

} // namespace corvale
