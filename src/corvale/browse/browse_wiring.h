// Puts the browse hooks into the core's: the browser launch (kept a hook so that tests never
// start a real browser) and the status poll's refresh of the shown screen.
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
