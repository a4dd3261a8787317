// Moving within the shown browse list: letter jumps, the list's ends, paging and the rows in
// view. The pure look-ups are here for the arms and for the tasks that land a jump or a page.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/browse/jump_request.h"
#include "corvale/core/app_state.h"
#include "corvale/core/letter_entry.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace corvale {

class AppContext;
using AppContextPtr = std::shared_ptr<AppContext>;

// The rows where `letter` starts in the shown list's index: the entry equal to it, else one
// equal ignoring ASCII case; "*" collects every entry that is not "#" or one ASCII letter.
QList<quint32> letterRows(const QList<LetterEntry> &index, const QString &letter);
// The same rules over the screen's own letter index, giving offsets in the whole list.
QList<quint32> screenIndexOffsets(const QList<bluos::IndexEntry> &index, const QString &letter);
// Which of `count` occurrences the next press of `letter` goes to: the one after the last
// when the cursor holds this letter for this list, else the first. Moves the cursor; none (and
// the cursor kept) when there are no occurrences.
std::optional<quint64> nextLetterOccurrence(LetterCursor &cursor, quint64 listSerial, const QString &letter,
                                            quint64 count);
// Where a jump to the list's end starts: the last part of a list of `total` rows read `pageSize`
// at a time; the start for !toEnd; none when the end is asked for and the total is unknown.
std::optional<quint32> listEndOffset(bool toEnd, std::optional<quint32> total, quint64 pageSize);

// Puts a jumped-to part of the list into the top screen (called with the state at hand, by
// the jump task). False, with the state unchanged, when the list or the jump moved on or the
// part has no rows.
bool applyJumpedPage(AppState &state, const bluos::Screen &page, quint32 offset, quint64 listSerial,
                     quint64 jumpSerial);
// Puts a part's items into the screen's list section (the last paged one, else the last one).
void mergePageItems(bluos::Screen &screen, QList<bluos::ScreenItem> items, bool replace);
// Where the part before the top screen's loaded rows starts, for a list entered part way (by a
// jump): one part's length before them, or the list's start; none when the list's start is
// loaded already.
std::optional<quint32> earlierPartOffset(const ShownScreen &top);
// What putting an earlier part before the list came to.
struct EarlierRows {
    qsizetype added = 0; // rows put in front of the list
    // The part ended before `until`: the player's parts are shorter than the list's first one.
    // Nothing was put (the list would have a hole); the part's length is now the one asked
    // for, so the next read ends where the list begins.
    bool askAgain = false;
};
// Puts the rows of a part read from `request.offset` that come before `until` in front of the top
// screen's list (called with the state at hand, by the task). Nothing, with the state unchanged,
// when the list or the jump moved on, the list no longer starts at `until`, or the part brought
// none of those rows.
EarlierRows applyEarlierPage(AppState &state, const bluos::Screen &page, const JumpRequest &request, quint32 until);
// Reads the part before the top screen's loaded rows when the first row in view
// (AppState::firstShownRow) is near them and the list does not start there; one read at a time.
void loadEarlierRows(const AppContextPtr &context);
// `added` rows were put in front of the top screen's list: the rows in view are further down
// now, and the window's reports from before it had them are not taken for where the user is.
void earlierRowsPut(AppContext &context, qsizetype added);

// The artwork prefetch follows the shown screens' player, or stops when none is shown.
void syncPrefetch(const AppContextPtr &context);

} // namespace corvale
