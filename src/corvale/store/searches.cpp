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
    // Only the first texts are kept, so the lines after them cannot change the list; the
    // duplicate check looks at no more than those few.
    for (QStringView line : storetext::lines(text)) {
        if (searches.size() == recentSearchesLimit)
            break;
        const QStringView search = storetext::trimmed(line);
        if (isRecentSearch(search) && !searches.contains(search))
            searches.append(search.toString());
    }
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
