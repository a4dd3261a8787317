// The command loop's browse arms, one group per file of this folder.
#pragma once

#include "corvale/core/app_context.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace corvale {

// Browse and navigation (navigation.cpp). `changedFor`: the SourcesChanged player.
void refreshSources(const AppContextPtr &context, const std::optional<PlayerAddress> &changedFor);
void chooseService(const AppContextPtr &context, quint64 row);
void openNavItem(const AppContextPtr &context, qint32 section, qint32 item);
void pressBrowseRow(const AppContextPtr &context, quint64 section);
void pressInfoButton(const AppContextPtr &context, quint64 button);
void openSearch(const AppContextPtr &context);
void runNowPlayingAction(const AppContextPtr &context, const QString &name);

// Menus and confirmations (menus.cpp).
void openRowMenu(const AppContextPtr &context, quint64 row);
void openQueueItemMenu(const AppContextPtr &context, quint32 row);
void openNowPlayingMenu(const AppContextPtr &context);
void chooseMenuItem(const AppContextPtr &context, quint64 entry);
void answerConfirmation(const AppContextPtr &context, bool yes);

// Going back (go_back.cpp).
void goBack(const AppContextPtr &context);

// Searching (search_command.cpp): the search field's text goes to the search task.
void search(const AppContextPtr &context, const QString &text);

// Moving within the browse list (list_jumps.cpp).
void jumpToLetter(const AppContextPtr &context, const QString &letter);
void jumpToListEnd(const AppContextPtr &context, bool toEnd);
void loadMoreRows(const AppContextPtr &context);
void visibleRowsChanged(const AppContextPtr &context, quint64 first, quint64 last);

} // namespace corvale
