/*
 * Keeps the recent searches in the state free of repeats and within their limit; after a change
 * the list is saved, if there are files to save to, and the screen published.
 */
#include "corvale/browse/recent_searches.h"

#include "corvale/store/searches.h"
#include "corvale/store/store.h"

namespace corvale {

namespace {
void keepSearches(AppContext &context)
{
    if (context.files)
        saveSearches(context.files->searches(), context.state.recentSearches);
    context.publisher->publishScreen(context);
}
} // namespace

void rememberSearch(const AppContextPtr &context, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !isRecentSearch(trimmed))
        return;
    QStringList &recent = context->state.recentSearches;
    // Removed before it is put in front, so a repeat moves up: "b" into a, b, c gives b, a, c.
    recent.removeAll(trimmed);
    recent.prepend(trimmed);
    while (recent.size() > recentSearchesLimit)
        recent.removeLast();
    keepSearches(*context);
}

void clearRecentSearches(const AppContextPtr &context)
{
    context->state.recentSearches.clear();
    keepSearches(*context);
}

} // namespace corvale
