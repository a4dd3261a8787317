/*
 * Keeps a list of section names for each screen key, read from lines such as "home: a, b".
 * ScreenOrder holds the whole text with a sorted table of offsets into it, and splits a list only
 * when it is asked for. Orders given to set are held apart, win over the text in find, and are
 * merged with it in entries, from which the file is written. The merge and the binary search both
 * depend on the order keyLess defines. The functions at the end filter what a line can hold and
 * apply a saved order to the sections on display.
 */
#include "corvale/store/screen_order.h"

#include "corvale/store/store.h"
#include "corvale/store/store_text.h"
#include "log/log.h"

#include <algorithm>
#include <cstring>

namespace corvale {

namespace {

constexpr const char *target = "corvale_gui::order";
constexpr auto header = "# Section order per screen, set by Customize Home.\n";

} // namespace

// A word must read back exactly as written, so outer blanks and the format's own separators are
// refused. Blanks inside are fine: "New music" passes, "a,b" does not.
bool isStorableWord(QStringView word)
{
    if (word.isEmpty() || storetext::trimmed(word).size() != word.size())
        return false;
    for (QChar c : word)
        if (c == u'\n' || c == u'\r' || c == u'#' || c == u',' || c == u':')
            return false;
    return true;
}

bool ScreenOrder::keyLess(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    qsizetype i = 0;
    // Most keys share a long beginning ("screen-"): pass over it four units at a time.
    while (i + 4 <= common && std::memcmp(x + i, y + i, 4 * sizeof(char16_t)) == 0)
        i += 4;
    // Finds the exact unit within the last block, or among the fewer than four left. memcmp above
    // tests only equality, because its sign would depend on the byte order of the machine.
    for (; i < common; ++i) {
        if (x[i] == y[i])
            continue;
        // UTF-16 units sort as code points except that surrogates (D800 to DFFF, characters
        // beyond FFFF) come after E000 to FFFF: move them past the top.
        const auto rank = [](char16_t unit) -> quint32 {
            // The two ranges change places without overlapping: D800 to DFFF become F800 to FFFF,
            // and E000 to FFFF become D800 to F7FF. So FF01 (F701) sorts before D83D (F83D).
            if (unit >= 0xD800 && unit <= 0xDFFF)
                return quint32(unit) + 0x2000;
            if (unit >= 0xE000)
                return quint32(unit) - 0x800;
            return unit;
        };
        return rank(x[i]) < rank(y[i]);
    }
    // With no difference in the common part the shorter key comes first: "home" before "home-2".
    return a.size() < b.size();
}

ScreenOrder ScreenOrder::fromText(QString text)
{
    ScreenOrder order;
    // Stored before parsing, because the views below and the offsets taken from them refer to this
    // member's text.
    order.m_text = std::move(text);
    const QStringView all = order.m_text;
    std::vector<Line> &lines = order.m_lines;
    bool inOrder = true;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        QStringView raw = all.sliced(start, end - start);
        start = end + 1;
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QStringView line = storetext::trimmed(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first colon separates; later ones stay in the list.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = storetext::trimmed(line.first(colon));
        const QStringView list = line.sliced(colon + 1);
        // A list of nothing but commas and blanks names no section.
        const bool named = std::any_of(list.begin(), list.end(),
                                       [](QChar c) { return c != u',' && !storetext::isWhiteSpace(c.unicode()); });
        if (key.isEmpty() || !named)
            continue;
        // Both views lie inside the text, so subtracting pointers gives positions, which hold even
        // if the buffer's address changes. For "home: a, b" at the start of the text, the key is
        // at 0 with size 4 and the list at 5 with size 5.
        const qsizetype keyAt = key.utf16() - all.utf16();
        const qsizetype listAt = list.utf16() - all.utf16();
        // keyLess is false for equal keys too, so a repeated key also leads to the sorting below,
        // which removes the duplicates.
        if (inOrder && !lines.empty())
            inOrder = keyLess(order.keyOf(lines.back()), key);
        lines.push_back(Line{keyAt, key.size(), listAt, list.size()});
    }
    // The program writes one line per key, in key order: such a file is read as it stands. A
    // file put in another order by hand is sorted, and of a key's lines the last one counts.
    if (!inOrder) {
        std::stable_sort(lines.begin(), lines.end(),
                         [&order](const Line &a, const Line &b) { return keyLess(order.keyOf(a), order.keyOf(b)); });
        std::vector<Line> kept;
        kept.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The stable sort left equal keys in file order, so skipping each line followed by its
            // own key keeps the last. Lines home, about, home become about and the second home.
            if (i + 1 < lines.size() && order.keyOf(lines[i]) == order.keyOf(lines[i + 1]))
                continue;
            kept.push_back(lines[i]);
        }
        lines = std::move(kept);
    }
    return order;
}

QStringList ScreenOrder::sectionsOf(const Line &line) const
{
    QStringList sections;
    const QStringView list = QStringView(m_text).sliced(line.listAt, line.listSize);
    // For " a, b" the comma at 2 ends "a", the next piece runs from 3 to the end at 5, and at
    // becomes 6, which stops the loop. Empty pieces, as from a doubled comma, are dropped.
    for (qsizetype at = 0; at <= list.size();) {
        qsizetype comma = list.indexOf(u',', at);
        if (comma < 0)
            comma = list.size();
        const QStringView word = storetext::trimmed(list.sliced(at, comma - at));
        if (!word.isEmpty())
            sections.append(word.toString());
        at = comma + 1;
    }
    return sections;
}

// Needs the lines sorted with unique keys, as fromText leaves them. The pointer is good only while
// m_lines is unchanged.
const ScreenOrder::Line *ScreenOrder::fileEntry(QStringView key) const
{
    const auto found =
        std::lower_bound(m_lines.begin(), m_lines.end(), key,
                         [this](const Line &line, QStringView wanted) { return keyLess(keyOf(line), wanted); });
    return found != m_lines.end() && keyOf(*found) == key ? &*found : nullptr;
}

std::optional<QStringList> ScreenOrder::find(QStringView key) const
{
    // A key set to an empty list gives that empty list and does not fall back to the file's line.
    if (const auto set = m_set.find(key); set != m_set.end())
        return set->second;
    if (const Line *line = fileEntry(key))
        return sectionsOf(*line);
    return std::nullopt;
}

// Nothing is checked here: words the file cannot hold stay in memory and are filtered by
// formatScreenOrder.
void ScreenOrder::set(const QString &key, const QStringList &sections)
{
    m_set.insert_or_assign(key, sections);
}

QList<std::pair<QString, QStringList>> ScreenOrder::entries() const
{
    QList<std::pair<QString, QStringList>> all;
    auto set = m_set.begin();
    // Merges two sorted sequences, so m_set must be sorted as keyLess sorts. With a and c in the
    // file and b and c set, the result is a from the file, then b and c as set.
    for (const Line &line : m_lines) {
        const QStringView key = keyOf(line);
        for (; set != m_set.end() && keyLess(set->first, key); ++set)
            all.append(*set);
        if (set != m_set.end() && set->first == key)
            all.append(*set++);
        else
            all.append({key.toString(), sectionsOf(line)});
    }
    for (; set != m_set.end(); ++set)
        all.append(*set);
    return all;
}

ScreenOrder parseScreenOrder(QString text)
{
    return ScreenOrder::fromText(std::move(text));
}

// An unusable key refuses the whole order, while unusable sections are left out one by one. If
// none remain there is nothing to store, since fromText ignores a line that names no section.
std::optional<QStringList> storableOrder(const QString &key, const QStringList &sections)
{
    if (!isStorableWord(key))
        return std::nullopt;
    QStringList kept;
    for (const QString &section : sections)
        if (isStorableWord(section))
            kept.append(section);
    if (kept.isEmpty())
        return std::nullopt;
    return kept;
}

QString formatScreenOrder(const ScreenOrder &order)
{
    QString text = QString::fromLatin1(header);
    // The entries come in key order, so the next reading of this text can do without sorting.
    for (const auto &[key, sections] : order.entries()) {
        const std::optional<QStringList> kept = storableOrder(key, sections);
        if (!kept) {
            CLOG_DEBUG(target, QStringLiteral("not saving an order the file cannot hold"), {"screen", key});
            continue;
        }
        text += key + QStringLiteral(": ") + kept->join(QStringLiteral(", ")) + u'\n';
    }
    return text;
}

ScreenOrder loadScreenOrder(Store &store)
{
    std::optional<QString> text = store.load();
    // Moved, because the ScreenOrder keeps the whole text.
    return text ? parseScreenOrder(std::move(*text)) : ScreenOrder{};
}

void saveScreenOrder(Store &store, const ScreenOrder &order)
{
    store.setPending(formatScreenOrder(order));
    store.saveSoon();
}

// Gives indexes into sections, each once: pinned ones first, then those in saved by their place
// there, then the rest as they stood. For A, B, C, D with A pinned and D, B saved, the result is
// 0, 3, 1, 2.
QList<qsizetype> orderSections(const QList<std::optional<QString>> &sections, const QList<bool> &pinned,
                               const QStringList &saved)
{
    struct Keyed {
        qsizetype index;
        bool found;
        qsizetype rank;
    };
    QList<Keyed> movable;
    QList<qsizetype> result;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // A pinned list shorter than sections leaves the remaining ones movable.
        if (i < pinned.size() && pinned[i]) {
            result.append(i);
            continue;
        }
        const qsizetype at = sections[i] ? saved.indexOf(*sections[i]) : -1;
        movable.append(at >= 0 ? Keyed{i, true, at} : Keyed{i, false, i});
    }
    std::stable_sort(movable.begin(), movable.end(), [](const Keyed &a, const Keyed &b) {
        // Rank is a place in saved for found sections and the original index for others, so the
        // two kinds must be separated before ranks are compared.
        if (a.found != b.found)
            return a.found;
        return a.rank < b.rank;
    });
    for (const Keyed &k : movable)
        result.append(k.index);
    return result;
}

QString rearrangedMessage(const QString &key, const QStringList &sections, bool cannotSave)
{
    const std::optional<QStringList> kept = storableOrder(key, sections);
    // Testing kept here also makes it valid to read below.
    if (cannotSave || !kept)
        return QStringLiteral("Home rearranged, but it cannot be saved");
    // Any section left out makes the lists differ: "Albums" and "a,b" keep only the first, which
    // gives the last message.
    if (*kept == sections)
        return QStringLiteral("Home rearranged");
    return QStringLiteral("Home rearranged, but not all of it can be saved");
}

} // namespace corvale
