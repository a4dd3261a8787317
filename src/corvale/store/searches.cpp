#include "corvale/store/searches.h"

#include "corvale/store/store.h"
#include "corvale/store/store_text.h"

namespace corvale {

bool isRecentSearch(QStringView text)
{
    return !text.contains(u'\n') && !text.contains(u'\r') && !storetext::trimmed(text).isEmpty()
        && storetext::characterCount(text) <= 200;
}

QStringList parseSearches(QStringView text)
{
    QStringList searches;
    for (QStringView line : storetext::lines(text)) {
        const QString search = storetext::trimmed(line).toString();
        if (isRecentSearch(search) && !searches.contains(search))
            searches.append(search);
    }
    if (searches.size() > recentSearchesLimit)
        searches.resize(recentSearchesLimit);
    return searches;
}

QString formatSearches(const QStringList &searches)
{
    QString text;
    for (const QString &search : searches.first(std::min(searches.size(), recentSearchesLimit)))
        if (isRecentSearch(search))
            text += search + u'\n';
    return text;
}

QStringList loadSearches(Store &store)
{
    const std::optional<QString> text = store.load();
    return text ? parseSearches(*text) : QStringList{};
}

void saveSearches(Store &store, const QStringList &searches)
{
    store.setPending(formatSearches(searches));
    store.saveSoon();
}

} // namespace corvale
