// The searches file: the user's recent search texts, most recent first.
#pragma once

#include <QString>
#include <QStringList>

namespace corvale {

class Store;

inline constexpr qsizetype recentSearchesLimit = 8;

// One line, not blank, at most 200 characters (surrounding white space included).
bool isRecentSearch(QStringView text);

QStringList parseSearches(QStringView text);
QString formatSearches(const QStringList &searches);

QStringList loadSearches(Store &store);
void saveSearches(Store &store, const QStringList &searches);

} // namespace corvale
