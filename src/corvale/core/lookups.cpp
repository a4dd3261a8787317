/*
 * Answers small questions about links, rows of the players list and prefetch order from its
 * arguments alone, with no shared state and no needed order of calls.
 */
#include "corvale/core/lookups.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace corvale {

std::optional<SettingsLink> settingsLinkId(const QString &link)
{
    const qsizetype mark = link.indexOf(QLatin1Char('?'));
    const QString path = mark < 0 ? link : link.left(mark);
    // ASCII letters only: a case-folding compare would let other letters stand in for them.
    const bool ascii = std::all_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii || path.compare(QLatin1String("/settings"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (mark < 0)
        return SettingsLink{};
    const QString query = link.mid(mark + 1);
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Plus signs become spaces before the percent codes are decoded, so "a+b%2Bc" gives "a
        // b+c"; the other way round the encoded plus would be lost.
        const auto decode = [](QString text) {
            text.replace(QLatin1Char('+'), QLatin1Char(' '));
            return QUrl::fromPercentEncoding(text.toUtf8());
        };
        const QString name = decode(equals < 0 ? pair : pair.left(equals));
        // The first id wins, and a bare "id" without an equals sign counts as an id with no text,
        // unlike a link that names none.
        if (name == QLatin1String("id"))
            return SettingsLink{equals < 0 ? QString() : decode(pair.mid(equals + 1))};
    }
    return SettingsLink{};
}

std::optional<QString> serviceParam(const QString &link)
{
    const qsizetype mark = link.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return std::nullopt;
    for (const QString &pair : link.mid(mark + 1).split(QLatin1Char('&'))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? pair : pair.left(equals);
        const QString value = equals < 0 ? QString() : pair.mid(equals + 1);
        // "Service" has 7 letters, so the name needs at least one more in front. Pairs with an
        // empty value are passed over and the search goes on.
        if (name.size() > 7 && name.endsWith(QLatin1String("Service")) && !value.isEmpty())
            return value;
    }
    return std::nullopt;
}

int playerRowIndex(const QStringList &rowKeys, const std::optional<PlayerAddress> &player,
                   const std::optional<QString> &text)
{
    if (player)
        return int(rowKeys.indexOf(player->toString()));
    if (text) {
        const qsizetype row = rowKeys.indexOf(*text);
        if (row >= 0)
            return int(row);
    }
    return 0;
}

QList<qsizetype> prefetchOrder(const std::optional<std::pair<qsizetype, qsizetype>> &visible, qsizetype count)
{
    QList<qsizetype> order;
    if (!visible) {
        for (qsizetype row = 0; row < count; ++row)
            order.append(row);
        return order;
    }
    if (count <= 0)
        return order;
    // Clamping copes with a visible range left over from a longer list: rows 10 to 12 with a count
    // of 8 become row 7 alone.
    const qsizetype last = std::min(visible->second, count - 1);
    const qsizetype first = std::min(visible->first, last);
    // One screenful is the number of visible rows. With rows 4 to 6 visible out of 20, n is 3 and
    // the order is 4, 5, 6, then 7, 8, 9, then 3, 2, 1.
    const qsizetype n = last - first + 1;
    for (qsizetype row = first; row <= last; ++row)
        order.append(row);
    for (qsizetype row = last + 1; row <= std::min(last + n, count - 1); ++row)
        order.append(row);
    for (qsizetype row = first - 1; row >= std::max<qsizetype>(first - n, 0); --row)
        order.append(row);
    return order;
}

} // namespace corvale
