#include "corvale/browse/screen_tasks.h"

#include "bluos/client/urls.h"
#include "corvale/browse/list_jumps.h"
#include "corvale/browse/navigation.h"
#include "corvale/core/failures.h"
#include "corvale/core/player_table.h"
#include "corvale/core/user_reads.h"
#include "log/log.h"

#include <algorithm>
#include <limits>

namespace corvale::browse {

namespace {

constexpr const char *logTarget = "corvale_gui";

void restartPrefetch(const AppContextPtr &context, const PlayerAddress &player)
{
    if (context->hooks.restartPrefetch)
        context->hooks.restartPrefetch(context, player);
}

// Where a part's rows go in a screen: its last paged section, else its last one.
qsizetype targetSection(const bluos::Screen &screen)
{
    for (qsizetype i = screen.sections.size() - 1; i >= 0; --i) {
        if (screen.sections[i].paged)
            return i;
    }
    return screen.sections.size() - 1;
}

// The part's rows that are not shown yet. A part that says where it begins loses the rows
// before the shown ones' end; one that does not, and repeats the rows shown first or last (a
// link that leads back to the same part), adds nothing.
QList<bluos::ScreenItem> rowsNotShown(const bluos::Screen &shown, const bluos::Screen &part,
                                      QList<bluos::ScreenItem> rows)
{
    const qsizetype target = targetSection(shown);
    if (target < 0 || rows.isEmpty())
        return rows;
    const QList<bluos::ScreenItem> &held = shown.sections[target].items;
    if (part.listOffset) {
        const quint64 end = quint64(shown.listOffset.value_or(0)) + quint64(held.size());
        if (*part.listOffset < end)
            rows.remove(0, qsizetype(std::min<quint64>(end - *part.listOffset, quint64(rows.size()))));
        return rows;
    }
    if (rows.size() <= held.size()
        && (std::equal(rows.cbegin(), rows.cend(), held.cbegin())
            || std::equal(rows.cbegin(), rows.cend(), held.cend() - rows.size())))
        rows.clear();
    return rows;
}

} // namespace

bool browseReturnHolds(const AppState &state, quint64 epoch)
{
    const BrowseReturn &back = state.browseReturn;
    return back.armed && back.listSerial == state.listSerial && back.selectionEpoch == epoch
        && back.pageSerial == state.pageSerial;
}

std::optional<QString> OpenMode::carriedText() const
{
    if (const auto *search = as<SearchResult>())
        return search->text;
    if (const auto *replace = as<ReplaceTop>())
        return replace->text;
    if (const auto *refresh = as<Refresh>())
        return refresh->text;
    return std::nullopt;
}

bool OpenMode::marksItsRow() const
{
    if (const auto *push = as<Push>())
        return push->marksItsRow;
    if (const auto *replace = as<ReplaceTop>())
        return replace->marksItsRow;
    return false;
}

bool OpenMode::pageOpenedSince(quint64 pageSerial) const
{
    if (const auto *home = as<Home>())
        return home->pageSerial != pageSerial;
    if (const auto *quiet = as<HomeQuiet>())
        return quiet->pageSerial != pageSerial;
    return false;
}

std::optional<QString> continuationLink(const bluos::Screen &screen, const QString &pagePath)
{
    if (!screen.listTotal)
        return std::nullopt;
    const quint64 loaded = quint64(screen.loadedRows());
    const quint64 next = std::min<quint64>(loaded + screen.listOffset.value_or(0), std::numeric_limits<quint32>::max());
    if (loaded == 0 || next >= *screen.listTotal)
        return std::nullopt;
    return bluos::listContinuationPath(pagePath, quint32(next));
}

QList<bluos::ScreenItem> partRows(const bluos::Screen &screen)
{
    for (qsizetype i = screen.sections.size() - 1; i >= 0; --i) {
        if (screen.sections[i].paged)
            return screen.sections[i].items;
    }
    QList<bluos::ScreenItem> rows;
    for (const bluos::ScreenSection &section : screen.sections)
        rows += section.items;
    return rows;
}

bool transportFailure(const bluos::ClientError &error)
{
    using Kind = bluos::ClientError::Kind;
    switch (error.kind()) {
    case Kind::RequestFailed:
        return error.failure().cause != bluos::RequestFailure::Cause::Status;
    case Kind::Io:
    case Kind::ReplyTooLarge:
        return true;
    default:
        return false;
    }
}

QCoro::Task<void> openPage(AppContextPtr context, PlayerAddress player, QString path, OpenMode mode)
{
    const std::optional<SelectedPlayer> chosen = selectedPlayer(*context);
    if (!chosen || chosen->address != player)
        co_return;
    const quint64 epoch = chosen->epoch;
    const std::optional<bluos::PlayerClient> client = playerClient(*context, player);
    if (!client)
        co_return;

    const UserRead userRead(context);
    auto read = co_await client->getScreen(path);
    AppContext &ctx = *context;
    // The user has gone elsewhere meanwhile (another page, another screen, Back): what was
    // read for where they were neither shows nor joins the way back.
    const auto *search = mode.as<OpenMode::SearchResult>();
    const bool left = !userRead.wanted() || (search && !readWanted(ctx, search->read)) || ctx.selectionEpoch != epoch;
    if (!read) {
        if (read.error().interrupted())
            co_return;
        CLOG_WARN(logTarget, QStringLiteral("could not read %1: %2").arg(path, read.error().text()),
                  {"id", player.toString()});
        if (mode.home())
            refreshNavigation(ctx, player, epoch, std::nullopt,
                              transportFailure(read.error()) ? screensTooLate : screensMissing);
        else if (!left && !mode.is<OpenMode::Refresh>()) {
            reportFailure(context, player,
                          mode.is<OpenMode::SearchResult>() ? QStringLiteral("searching")
                                                            : QStringLiteral("opening that screen"),
                          read.error());
            // The row pressed in the navigation was marked at the press; the screen shown is
            // still the one before, and so is its row.
            if (ctx.state.screensPlayer == player) {
                ctx.state.markTopScreen();
                ctx.publisher->publishNav(ctx);
            }
        }
        co_return;
    }
    if (left) {
        CLOG_DEBUG(logTarget, QStringLiteral("dropping %1: the user has left it").arg(path), {"id", player.toString()});
        co_return;
    }
    bluos::Screen screen = std::move(read).value();
    if (!screen.nextLink)
        screen.nextLink = continuationLink(screen, path);

    AppState &state = ctx.state;
    const bool pageKept = mode.pageOpenedSince(state.pageSerial);
    if (mode.home() && state.screensPlayer == player && !state.screenStack.isEmpty()) {
        // The player's screens are shown already: the user may be deep in them.
        if (mode.is<OpenMode::Home>() && !pageKept && browseReturnHolds(state, epoch)
            && !state.page.is<PageKind::Browse>()) {
            state.setPage(PageKind::Browse{});
            state.browseReturn.armed = false;
            ctx.showPage();
        }
        co_return;
    }
    if (const auto *refresh = mode.as<OpenMode::Refresh>()) {
        // The user has moved on from the screen that was read again.
        if (state.screenStack.isEmpty() || state.screenStack.constLast().path != refresh->path)
            co_return;
    } else if (!mode.is<OpenMode::HomeQuiet>() && !pageKept) {
        state.setPage(PageKind::Browse{});
    }
    const bool browsing = state.page.is<PageKind::Browse>();
    if (state.screensPlayer != player)
        state.screenStack.clear();
    state.screensPlayer = player;
    state.screensStatus = screensNoAnswer;

    if (mode.is<OpenMode::Root>() || mode.home()) {
        state.screenStack.clear();
    } else if (mode.is<OpenMode::SearchResult>()) {
        // Repeated searches replace their results instead of piling them up.
        if (!state.screenStack.isEmpty() && state.screenStack.constLast().carriedText)
            state.screenStack.removeLast();
    } else if (mode.is<OpenMode::ReplaceTop>() || mode.is<OpenMode::Refresh>()) {
        if (!state.screenStack.isEmpty())
            state.screenStack.removeLast();
    }

    const quint64 opened = state.listSerial;
    const bool returnHeld = browseReturnHolds(state, epoch);
    // A page that is also a row of the navigation, reached from the screen (a service chosen in
    // the title row), marks that row as it shows: the column says what the main area shows.
    const std::optional<NavChoice> ownRow = mode.marksItsRow() ? navRowOfPage(state, path) : std::nullopt;
    if (ownRow)
        state.navChoice[player] = *ownRow;
    ShownScreen entry;
    entry.path = path;
    entry.loadedRows = quint64(screen.loadedRows());
    entry.screen = std::move(screen);
    entry.carriedText = mode.carriedText();
    state.pushScreen(std::move(entry));
    state.listSerial = opened + 1;
    // A page the user opened while the home screen was read is theirs: nothing returns from it.
    state.browseReturn.armed =
        (mode.is<OpenMode::HomeQuiet>() && !browsing && !pageKept) || (mode.is<OpenMode::Refresh>() && returnHeld);
    state.browseReturn.listSerial = state.listSerial;
    state.browseReturn.selectionEpoch = epoch;
    state.browseReturn.pageSerial = state.pageSerial;

    if (browsing)
        ctx.showPage();
    if (mode.home() || ownRow)
        ctx.publisher->publishNav(ctx);
    restartPrefetch(context, player);
}

QCoro::Task<void> refreshCurrentPage(AppContextPtr context)
{
    const ShownScreen *top = context->state.topScreen();
    if (!top || !context->state.screensPlayer)
        co_return;
    const QString path = top->path;
    const std::optional<QString> text = top->carriedText;
    const PlayerAddress player = *context->state.screensPlayer;
    OpenMode refresh = OpenMode::Refresh{path, text};
    co_await openPage(context, player, path, std::move(refresh));
}

QCoro::Task<void> loadMoreScreen(AppContextPtr context, bluos::PlayerClient client, QString path, PlayerAddress player,
                                 quint64 listSerial, quint64 jumpSerial)
{
    auto read = co_await client.getScreen(path);
    AppContext &ctx = *context;
    AppState &state = ctx.state;
    state.loadingMoreRows = false;
    if (!read)
        CLOG_DEBUG(logTarget, QStringLiteral("could not read %1, so no more of it: %2").arg(path, read.error().text()),
                   {"id", player.toString()});

    if (state.listSerial != listSerial || state.jumpSerial != jumpSerial) {
        // Another screen is on top now, or the list jumped: the part asked for meanwhile is
        // asked for again, for what is shown now.
        const bool wanted = std::exchange(state.moreRowsWanted, false);
        if (wanted)
            ctx.send(Command::LoadMoreRows{});
        co_return;
    }
    state.moreRowsWanted = false;
    if (state.screenStack.isEmpty())
        co_return;
    ShownScreen &top = state.screenStack.last();
    if (!read) {
        // The list counts as complete, so that paging cannot loop on a part that fails.
        top.screen.nextLink.reset();
        co_return;
    }
    const bluos::Screen part = std::move(read).value();
    QList<bluos::ScreenItem> rows = rowsNotShown(top.screen, part, partRows(part));
    std::optional<QString> next = part.nextLink ? part.nextLink : continuationLink(part, top.path);
    if (rows.isEmpty() || next == path)
        next.reset();
    const qsizetype added = rows.size();
    mergePageItems(top.screen, std::move(rows), false);
    top.screen.nextLink = next;

    qsizetype shown = 0;
    const qsizetype target = targetSection(top.screen);
    for (qsizetype i = 0; i <= target; ++i)
        shown += top.screen.sections[i].items.size();
    CLOG_DEBUG(logTarget, QStringLiteral("grew the screen"), {"id", player.toString()}, {"added", qint64(added)},
               {"rows", qint64(shown)}, {"complete", !next.has_value()});
    ctx.publisher->publishScreen(ctx);
    restartPrefetch(context, player);
}

QCoro::Task<void> jumpToLetter(AppContextPtr context, bluos::PlayerClient client, JumpRequest request, bool toEnd)
{
    const QString path = bluos::listContinuationPath(request.url, request.offset);
    auto read = co_await client.getScreen(path);
    AppContext &ctx = *context;
    if (!read) {
        CLOG_DEBUG(logTarget, QStringLiteral("could not jump to %1: %2").arg(request.offset).arg(read.error().text()),
                   {"id", request.player.toString()});
        // Told only while the list and the jump are still the ones asked for.
        if (ctx.state.listSerial == request.listSerial && ctx.state.jumpSerial == request.jumpSerial)
            reportFailure(context, request.player,
                          toEnd ? QStringLiteral("going to the end of the list")
                                : QStringLiteral("jumping in the list"),
                          read.error());
        co_return;
    }
    if (!applyJumpedPage(ctx.state, read.value(), request.offset, request.listSerial, request.jumpSerial)) {
        CLOG_DEBUG(logTarget,
                   QStringLiteral("dropping the part of the list from %1: the list has moved on").arg(request.offset),
                   {"id", request.player.toString()});
        co_return;
    }
    ctx.publisher->publishScreen(ctx);
    if (toEnd) {
        ctx.publisher->bumpJumpSerial();
    } else {
        ctx.publisher->scrollBrowse(0);
        // The list shows its first loaded row at the top, which may not be the list's first:
        // the rows above are read at once (the view reports no change when it was at the top).
        ctx.state.firstShownRow = 0;
        loadEarlierRows(context);
    }
    if (ctx.state.screensPlayer)
        restartPrefetch(context, *ctx.state.screensPlayer);
}

QCoro::Task<void> loadEarlierScreen(AppContextPtr context, bluos::PlayerClient client, JumpRequest request,
                                    quint32 until)
{
    const QString path = bluos::listContinuationPath(request.url, request.offset);
    auto read = co_await client.getScreen(path);
    AppContext &ctx = *context;
    AppState &state = ctx.state;
    state.loadingEarlierRows = false;
    const EarlierRows earlier = read ? applyEarlierPage(state, read.value(), request, until) : EarlierRows{};
    const qsizetype added = earlier.added;
    if (earlier.askAgain) {
        loadEarlierRows(context);
        co_return;
    }
    if (added == 0) {
        if (!read)
            CLOG_DEBUG(logTarget,
                       QStringLiteral("could not read the rows before %1: %2").arg(until).arg(read.error().text()),
                       {"id", request.player.toString()});
        if (request.listSerial == state.listSerial && request.jumpSerial == state.jumpSerial)
            // Nothing came for the list still shown: it is not asked for again.
            state.earlierRowsRefused = std::pair{request.listSerial, request.jumpSerial};
        else
            // The list jumped meanwhile: what it shows now may want its own earlier rows.
            loadEarlierRows(context);
        co_return;
    }
    // The rows in view were pushed down by the rows put before them; the window keeps them in
    // view itself, so no scroll is sent: one counted from a report it had not caught up with
    // would take the user away from them.
    earlierRowsPut(ctx, added);
    ctx.publisher->publishScreen(ctx);
    restartPrefetch(context, request.player);
}

} // namespace corvale::browse
