// The user's recent search texts: newest first, kept in the searches file.
#pragma once

#include "corvale/core/app_context.h"

namespace corvale {

// Trims the text; a text that is empty, holds a line break or is too long is not kept.
void rememberSearch(const AppContextPtr &context, const QString &text);
void clearRecentSearches(const AppContextPtr &context);

} // namespace corvale
