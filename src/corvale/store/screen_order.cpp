#include "corvale/store/screen_order.h"

#include "corvale/store/store.h"
#include "corvale/store/store_text.h"
#include "log/log.h"

#include <algorithm>

namespace corvale {

namespace {

constexpr const char *target = "corvale_gui::order";
constexpr auto header = "# Section order per screen, set by Customize Home.\n";

} // namespace

bool isStorableWord(QStringView word)
{
    if (word.isEmpty() || storetext::trimmed(word).size() != word.size())
        return false;
    for (QChar c : word)
        if (c == u'\n' || c == u'\r' || c == u'#' || c == u',' || c == u':')
            return false;
    return true;
}

ScreenOrder parseScreenOrder(QStringView text)
{
    ScreenOrder order;
    for (QStringView raw : storetext::lines(text)) {
        const QStringView line = storetext::trimmed(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = storetext::trimmed(line.left(colon));
        if (key.isEmpty())
            continue;
        QStringList sections;
        for (QStringView item : line.mid(colon + 1).split(u',')) {
            const QStringView word = storetext::trimmed(item);
            if (!word.isEmpty())
                sections.append(word.toString());
        }
        if (sections.isEmpty())
            continue;
        order[key.toString()] = sections;
    }
    return order;
}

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
    for (const auto &[key, sections] : order) {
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
    const std::optional<QString> text = store.load();
    return text ? parseScreenOrder(*text) : ScreenOrder{};
}

void saveScreenOrder(Store &store, const ScreenOrder &order)
{
    store.setPending(formatScreenOrder(order));
    store.saveSoon();
}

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
        if (i < pinned.size() && pinned[i]) {
            result.append(i);
            continue;
        }
        const qsizetype at = sections[i] ? saved.indexOf(*sections[i]) : -1;
        movable.append(at >= 0 ? Keyed{i, true, at} : Keyed{i, false, i});
    }
    std::stable_sort(movable.begin(), movable.end(), [](const Keyed &a, const Keyed &b) {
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
    if (cannotSave || !kept)
        return QStringLiteral("Home rearranged, but it cannot be saved");
    if (*kept == sections)
        return QStringLiteral("Home rearranged");
    return QStringLiteral("Home rearranged, but not all of it can be saved");
}

} // namespace corvale
