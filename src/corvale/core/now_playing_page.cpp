// Switching the main area between the now-playing page and browsing.
#include "corvale/core/arms.h"

namespace corvale {

void toggleNowPlaying(const AppContextPtr &context)
{
    AppState &state = context->state;
    // Any other page is left for now playing; from now playing the way back is browsing.
    if (state.page.is<PageKind::NowPlaying>())
        state.setPage(PageKind::Browse{});
    else
        state.setPage(PageKind::NowPlaying{});
    context->showPage();
}

} // namespace corvale
