// Puts the browse tasks into the core's task table and hooks: the screens and their paging,
// search, the action executor, the sources and menus, and the browser launch.
#pragma once

#include "corvale/browse/browser.h"
#include "corvale/core/app_context.h"

class QThreadPool;

namespace corvale::browse {

struct BrowseSetup {
    // What opens web links; the default takes none, so that only the program's own start-up
    // (which passes the desktop's) ever leaves for a browser.
    BrowserLauncher browser = noBrowser();
    // Where the launch runs; null: the global pool.
    QThreadPool *pool = nullptr;
};

void installBrowseTasks(CoreHooks &hooks, BrowseSetup setup = {});

} // namespace corvale::browse
