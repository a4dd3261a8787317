#include "corvale/browse/browse_wiring.h"

#include "corvale/browse/screen_tasks.h"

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
    hooks.openInBrowser = [launcher = std::move(setup.browser), pool = setup.pool](AppContextPtr context,
                                                                                   QString link) {
        return openInBrowser(std::move(context), std::move(link), launcher, pool);
    };
    hooks.refreshCurrentPage = [](AppContextPtr context) { pageRefresh(std::move(context)); };
}

} // namespace corvale::browse
