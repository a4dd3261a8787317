// Moving within the shown browse list: letter jumps, the two ends, the next part of a long
// list, and the rows in view that steer the artwork prefetch. Every arm acts only on the chosen
// player's own screens; the answers of the tasks land only on the list and jump they were for.
#include "corvale/browse/list_jumps.h"

#include "bluos/client/urls.h"
#include "corvale/browse/arms.h"
#include "corvale/browse/letters.h"
#include "corvale/browse/navigation.h"
#include "corvale/browse/screen_tasks.h"
#include "corvale/browse/section_order.h"
#include "corvale/core/app_context.h"
#include "corvale/core/arms.h"
#include "corvale/core/player_table.h"
#include "log/log.h"

#include <algorithm>
#include <limits>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";
// How near the first row in view must come to the list's first loaded row for the part before it
// to be read: 18 rows of 52 px, about the 900 px by which the list asks for its next part.
constexpr quint64 earlierRowsEdge = 18;

QString asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

// "#" and the single ASCII letters are letters of the jump bar; "*" stands for the rest.
bool isJumpLetter(const QString &key)
{
    if (key.size() != 1)
        return false;
    const QChar c = key.at(0);
    return c == u'#' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The entries of `keys` that `letter` names: one entry (exact, else ignoring ASCII case), or
// for "*" every entry that is not a jump letter.
template <typename Entry, typename Key>
QList<const Entry *> matchingEntries(const QList<Entry> &entries, const QString &letter, Key key)
{
    QList<const Entry *> found;
    if (letter == u"*") {
        for (const Entry &entry : entries)
            if (!isJumpLetter(key(entry)))
                found.append(&entry);
        return found;
    }
    for (const Entry &entry : entries)
        if (key(entry) == letter)
            return {&entry};
    const QString lower = asciiLower(letter);
    for (const Entry &entry : entries)
        if (asciiLower(key(entry)) == lower)
            return {&entry};
    return found;
}

// The items of a part of a list: its last paged section's, else those of all its sections.
QList<bluos::ScreenItem> listRows(const bluos::Screen &page)
{
    for (auto section = page.sections.crbegin(); section != page.sections.crend(); ++section)
        if (section->paged)
            return section->items;
    QList<bluos::ScreenItem> rows;
    for (const bluos::ScreenSection &section : page.sections)
        rows.append(section.items);
    return rows;
}

// The section a long list grows in: the last paged one, else the last one.
bluos::ScreenSection *listSection(bluos::Screen &screen)
{
    for (auto section = screen.sections.rbegin(); section != screen.sections.rend(); ++section)
        if (section->paged)
            return &*section;
    return screen.sections.isEmpty() ? nullptr : &screen.sections.last();
}

quint32 saturatingAdd(quint32 a, quint64 b)
{
    return quint32(std::min<quint64>(quint64(a) + b, std::numeric_limits<quint32>::max()));
}
} // namespace

QList<quint32> letterRows(const QList<LetterEntry> &index, const QString &letter)
{
    QList<quint32> rows;
    for (const LetterEntry *entry : matchingEntries(index, letter, [](const LetterEntry &e) { return e.letter; }))
        for (int position : entry->positions)
            rows.append(quint32(std::max(position, 0)));
    return rows;
}

QList<quint32> screenIndexOffsets(const QList<bluos::IndexEntry> &index, const QString &letter)
{
    QList<quint32> offsets;
    for (const bluos::IndexEntry *entry :
         matchingEntries(index, letter, [](const bluos::IndexEntry &e) { return e.key; }))
        offsets.append(entry->offset);
    return offsets;
}

std::optional<quint64> nextLetterOccurrence(LetterCursor &cursor, quint64 listSerial, const QString &letter,
                                            quint64 count)
{
    if (count == 0)
        return std::nullopt;
    const bool same = cursor.letter == letter && cursor.listSerial == listSerial;
    const quint64 position = same ? (cursor.position + 1) % count : 0;
    cursor = LetterCursor{letter, listSerial, position};
    return position;
}

std::optional<quint32> listEndOffset(bool toEnd, std::optional<quint32> total, quint64 pageSize)
{
    if (!toEnd)
        return 0;
    if (!total)
        return std::nullopt;
    const quint64 page = std::max<quint64>(pageSize, 1);
    return *total < page ? 0 : quint32(*total - page);
}

bool applyJumpedPage(AppState &state, const bluos::Screen &page, quint32 offset, quint64 listSerial, quint64 jumpSerial)
{
    if (listSerial != state.listSerial || jumpSerial != state.jumpSerial || state.screenStack.isEmpty())
        return false;
    QList<bluos::ScreenItem> rows = listRows(page);
    if (rows.isEmpty())
        return false;
    const qsizetype count = rows.size();
    ShownScreen &top = state.screenStack.last();
    bluos::Screen &screen = top.screen;
    mergePageItems(screen, std::move(rows), true);
    const quint32 at = page.listOffset.value_or(offset);
    screen.listOffset = at;
    if (page.nextLink) {
        screen.nextLink = page.nextLink;
    } else {
        screen.nextLink.reset();
        const quint64 loaded = quint64(screen.loadedRows());
        if (screen.listTotal && !screen.sections.isEmpty() && loaded > 0
            && saturatingAdd(at, loaded) < *screen.listTotal)
            screen.nextLink = bluos::listContinuationPath(top.path, saturatingAdd(at, loaded));
    }
    if (!page.index.isEmpty())
        screen.index = page.index;
    state.jumpSerial = jumpSerial + 1;
    CLOG_DEBUG(logTarget, QStringLiteral("jumped the list"), {"offset", at}, {"rows", qint64(count)});
    return true;
}

void mergePageItems(bluos::Screen &screen, QList<bluos::ScreenItem> items, bool replace)
{
    bluos::ScreenSection *section = listSection(screen);
    if (!section)
        return;
    if (replace)
        section->items = std::move(items);
    else
        section->items.append(std::move(items));
}

std::optional<quint32> earlierPartOffset(const ShownScreen &top)
{
    const quint32 at = top.screen.listOffset.value_or(0);
    if (at == 0)
        return std::nullopt;
    const quint64 part = std::max<quint64>(top.loadedRows, 1);
    return at > part ? quint32(at - part) : 0;
}

EarlierRows applyEarlierPage(AppState &state, const bluos::Screen &page, const JumpRequest &request, quint32 until)
{
    if (request.listSerial != state.listSerial || request.jumpSerial != state.jumpSerial || state.screenStack.isEmpty())
        return {};
    bluos::Screen &screen = state.screenStack.last().screen;
    bluos::ScreenSection *section = listSection(screen);
    const quint32 from = page.listOffset.value_or(request.offset);
    if (!section || screen.listOffset.value_or(0) != until || from >= until)
        return {};
    QList<bluos::ScreenItem> rows = listRows(page);
    if (!rows.isEmpty() && quint64(from) + quint64(rows.size()) < until) {
        // Asked again only for a shorter part than the last, so the asking ends.
        quint64 &part = state.screenStack.last().loadedRows;
        if (quint64(rows.size()) >= part)
            return {};
        part = quint64(rows.size());
        return {0, true};
    }
    // A player may answer with more than the gap holds: the rows from `until` on are loaded.
    rows.resize(std::min<qsizetype>(rows.size(), qsizetype(until - from)));
    if (rows.isEmpty())
        return {};
    const qsizetype count = rows.size();
    rows.append(std::move(section->items));
    section->items = std::move(rows);
    screen.listOffset = from;
    CLOG_DEBUG(logTarget, QStringLiteral("put the earlier rows before the list"), {"offset", from},
               {"rows", qint64(count)});
    return {count, false};
}

void syncPrefetch(const AppContextPtr &context)
{
    const std::optional<PlayerAddress> player = context->state.screensPlayer;
    if (player) {
        if (context->hooks.restartPrefetch)
            context->hooks.restartPrefetch(context, *player);
    } else if (context->hooks.stopPrefetch) {
        context->hooks.stopPrefetch();
    }
}

void jumpToLetter(const AppContextPtr &context, const QString &letter)
{
    AppState &state = context->state;
    const auto owner = screensOwner(*context);
    if (!owner)
        return;
    const ShownScreen *top = state.topScreen();
    // The shown list's own letters, from the screen itself: it is sorted and shown by them.
    const QList<quint32> rows = top
        ? letterRows(screenLetters(top->screen, applySectionOrder(top->screen, context->sectionOrder)).index.entries,
                     letter)
        : QList<quint32>{};
    if (const auto k = nextLetterOccurrence(state.letterCursor, state.listSerial, letter, quint64(rows.size()))) {
        // Already loaded: only a scroll, no request.
        context->publisher->scrollBrowse(int(rows.at(qsizetype(*k))));
        return;
    }
    const QList<quint32> offsets = top ? screenIndexOffsets(top->screen.index, letter) : QList<quint32>{};
    const auto k = nextLetterOccurrence(state.letterCursor, state.listSerial, letter, quint64(offsets.size()));
    if (!k)
        return;
    const auto client = playerClient(*context, owner->player);
    if (!client)
        return;
    JumpRequest request{top->path, state.listSerial, owner->player, offsets.at(qsizetype(*k)), ++state.jumpSerial};
    browse::jumpToLetter(context, *client, std::move(request), false);
}

void jumpToListEnd(const AppContextPtr &context, bool toEnd)
{
    AppState &state = context->state;
    const auto owner = screensOwner(*context);
    const ShownScreen *top = state.topScreen();
    if (!owner || !top)
        return;
    const auto offset = listEndOffset(toEnd, top->screen.listTotal, top->loadedRows);
    if (!offset)
        return;
    const auto client = playerClient(*context, owner->player);
    if (!client)
        return;
    JumpRequest request{top->path, state.listSerial, owner->player, *offset, ++state.jumpSerial};
    browse::jumpToLetter(context, *client, std::move(request), toEnd);
}

void loadMoreRows(const AppContextPtr &context)
{
    AppState &state = context->state;
    const auto owner = screensOwner(*context);
    if (!owner)
        return;
    if (state.loadingMoreRows) {
        state.moreRowsWanted = true;
        return;
    }
    state.moreRowsWanted = false;
    const ShownScreen *top = state.topScreen();
    if (!top || !top->screen.nextLink)
        return;
    const auto client = playerClient(*context, owner->player);
    if (!client)
        return;
    // The read clears the flag when it ends.
    state.loadingMoreRows = true;
    browse::loadMoreScreen(context, *client, *top->screen.nextLink, owner->player, state.listSerial, state.jumpSerial);
}

void visibleRowsChanged(const AppContextPtr &context, quint64 first, quint64 last)
{
    if (context->hooks.visibleRows)
        context->hooks.visibleRows(first, last);
    AppState &state = context->state;
    if (state.earlierRowsPut == std::pair{state.listSerial, state.jumpSerial}) {
        // The window keeps the rows in view in place when rows come in before them, so the
        // first report that has them shows the rows in view further down. Until then the
        // reports still count the rows from before: they say nothing of where the user is.
        if (first < earlierRowsEdge)
            return;
        state.earlierRowsPut.reset();
    }
    state.firstShownRow = first;
    loadEarlierRows(context);
}

void earlierRowsPut(AppContext &context, qsizetype added)
{
    AppState &state = context.state;
    // A part shorter than the edge leaves the rows in view near the top: the next part is
    // wanted at once, as the reports say.
    if (quint64(added) >= earlierRowsEdge)
        state.earlierRowsPut = std::pair{state.listSerial, state.jumpSerial};
    state.firstShownRow = std::min<quint64>(state.firstShownRow + quint64(added), std::numeric_limits<int>::max());
}

void loadEarlierRows(const AppContextPtr &context)
{
    AppState &state = context->state;
    // A list entered part way, by a jump, grows upwards as its top comes near, the way it grows
    // downwards as its end does.
    if (state.firstShownRow >= earlierRowsEdge || state.loadingEarlierRows
        || state.earlierRowsRefused == std::pair{state.listSerial, state.jumpSerial})
        return;
    const auto owner = screensOwner(*context);
    const ShownScreen *top = state.topScreen();
    if (!owner || !top)
        return;
    const std::optional<quint32> from = earlierPartOffset(*top);
    const auto client = from ? playerClient(*context, owner->player) : std::nullopt;
    if (!client)
        return;
    state.loadingEarlierRows = true;
    JumpRequest request{top->path, state.listSerial, owner->player, *from, state.jumpSerial};
    browse::loadEarlierScreen(context, *client, std::move(request), top->screen.listOffset.value_or(0));
}

} // namespace corvale
