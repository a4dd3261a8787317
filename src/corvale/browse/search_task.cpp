#include "corvale/browse/search_task.h"

#include "bluos/documents/screen_links.h"
#include "corvale/browse/list_jumps.h"
#include "corvale/browse/navigation.h"
#include "corvale/browse/screen_tasks.h"
#include "corvale/core/signal.h"
#include "corvale/core/user_reads.h"

namespace corvale::browse {

namespace {

// Where the top screen's first search item that names its query parameter sends the text.
std::optional<QString> searchPath(const bluos::Screen &screen, const QString &text)
{
    for (const bluos::ScreenSection &section : screen.sections) {
        for (const bluos::ScreenItem &item : section.items) {
            if (item.kind == bluos::ItemKind::Search && item.attribute(QStringLiteral("parameterName")))
                return bluos::searchRequestPath(item, text);
        }
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<void> searchTask(AppContextPtr context, QString text, std::optional<PlayerAddress> player, quint64 epoch,
                             quint64 serial)
{
    // What the user waits for from the keystroke on; busy only once the request itself is slow.
    const UserRead userRead(context, {}, context->timings.searchQuiet);
    // A burst of typing costs one request: only the last search of the burst goes on.
    if (co_await waitFor(context->shutdown, context->timings.searchQuiet) != waitTimedOut)
        co_return;
    if (context->searchSerial != serial || !userRead.wanted())
        co_return;
    const QString trimmed = text.trimmed();
    AppContext &ctx = *context;
    AppState &state = ctx.state;
    if (player && state.screensPlayer == *player) {
        if (ctx.selectionEpoch != epoch || state.screenStack.isEmpty())
            co_return;
        if (!trimmed.isEmpty()) {
            if (const std::optional<QString> path = searchPath(state.screenStack.constLast().screen, trimmed)) {
                OpenMode results = OpenMode::SearchResult{trimmed, userRead.serial()};
                co_await openPage(context, *player, *path, std::move(results));
            }
            co_return;
        }
        // An emptied field shows the screen under the results again.
        if (state.screenStack.constLast().carriedText) {
            state.screenStack.removeLast();
            state.markTopScreen();
            ++state.listSerial;
            syncPrefetch(context);
            ctx.publisher->publishNav(ctx);
            ctx.publisher->publishScreen(ctx);
        }
        co_return;
    }
    if (player && ctx.selectionEpoch != epoch)
        co_return;
    if (state.screensPlayer)
        refuseForeignScreen(ctx);
}

} // namespace corvale::browse
