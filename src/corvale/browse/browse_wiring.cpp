#include "corvale/browse/browse_wiring.h"

#include "corvale/browse/menu_tasks.h"
#include "corvale/browse/run_action.h"
#include "corvale/browse/screen_tasks.h"
#include "corvale/browse/search_task.h"

namespace corvale::browse {

namespace {

// The status poll's page refresh: one at a time, marked while it runs.
QCoro::Task<void> pageRefresh(AppContextPtr context)
{
    co_await refreshCurrentPage(context);
    context->pageRefreshRunning = false;
}

} // namespace

void installBrowseTasks(CoreHooks &hooks, BrowseSetup setup)
{
    // Each entry starts its task and lets it run to its end on its own.
    PageTasks &tasks = hooks.tasks;
    tasks.readSources = [](AppContextPtr context, bluos::PlayerClient client, PlayerAddress chosen, quint64 epoch,
                           quint64 generation, bool changed) {
        readSources(std::move(context), std::move(client), chosen, epoch, generation, changed);
    };
    tasks.chooseInput = [](AppContextPtr context, quint64 row) { chooseInput(std::move(context), row); };
    tasks.openPage = [](AppContextPtr context, PlayerAddress player, QString url, Placement placement) {
        openPage(std::move(context), player, std::move(url), openModeOf(placement));
    };
    tasks.runAction = [](AppContextPtr context, PlayerAddress player, bluos::ScreenAction action, Placement placement) {
        runAction(std::move(context), player, std::move(action), openModeOf(placement));
    };
    tasks.rowMenu = [](AppContextPtr context, bluos::PlayerClient client, QString uri, PlayerAddress chosen,
                       quint64 epoch) {
        rowMenu(std::move(context), std::move(client), std::move(uri), chosen, epoch);
    };
    tasks.loadMoreScreen = [](AppContextPtr context, bluos::PlayerClient client, QString link, quint64 listSerial,
                              quint64 jumpSerial, PlayerAddress chosen, quint64) {
        loadMoreScreen(std::move(context), std::move(client), std::move(link), chosen, listSerial, jumpSerial);
    };
    tasks.jumpToLetter = [](AppContextPtr context, bluos::PlayerClient client, JumpRequest request, bool toEnd) {
        jumpToLetter(std::move(context), std::move(client), std::move(request), toEnd);
    };
    tasks.openInBrowser = [launcher = std::move(setup.browser), pool = setup.pool](AppContextPtr context,
                                                                                   QString link) {
        return openInBrowser(std::move(context), std::move(link), launcher, pool);
    };
    hooks.refreshCurrentPage = [](AppContextPtr context) { pageRefresh(std::move(context)); };
}

} // namespace corvale::browse
