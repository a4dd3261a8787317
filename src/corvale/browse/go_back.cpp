// Going back: the innermost step within the page first (a browse screen, a settings sub-page,
// a level of the alarm source picker, the alarm editor, the stations edit mode); the page is
// left only when nothing within it is left to undo.
#include "corvale/browse/go_back.h"

#include "corvale/browse/arms.h"
#include "corvale/browse/list_jumps.h"
#include "corvale/core/arms.h"
#include "corvale/core/user_reads.h"

namespace corvale {

namespace {

BackStep toBrowse(AppState &state)
{
    state.setPage(PageKind::Browse{});
    return BackStep::PageLeft;
}

PageKind openerOf(PageKind::Details::OpenedFrom from)
{
    switch (from) {
    case PageKind::Details::OpenedFrom::Browse:
        return PageKind::Browse{};
    case PageKind::Details::OpenedFrom::NowPlaying:
        return PageKind::NowPlaying{};
    case PageKind::Details::OpenedFrom::Help:
        break;
    }
    return PageKind::Help{};
}

} // namespace

BackStep stepBack(AppState &state)
{
    if (state.page.is<PageKind::Browse>()) {
        if (state.screenStack.size() < 2)
            return BackStep::Nothing;
        state.screenStack.removeLast();
        state.markTopScreen();
        ++state.listSerial;
        return BackStep::ScreenPopped;
    }
    if (auto *settings = state.page.as<PageKind::Settings>()) {
        if (settings->subPages.size() < 2)
            return toBrowse(state);
        settings->subPages.pop_back();
        return BackStep::WithinPage;
    }
    if (const auto *details = state.page.as<PageKind::Details>()) {
        state.setPage(openerOf(details->openedFrom));
        return BackStep::PageLeft;
    }
    if (auto *form = state.page.as<PageKind::PlayerForm>()) {
        // Kept alive past the form's own end, which setPage brings.
        const std::shared_ptr<PageKind> before = form->returnPage;
        if (!before)
            return toBrowse(state);
        state.setPage(std::move(*before));
        return BackStep::PageLeft;
    }
    if (auto *alarms = state.page.as<PageKind::Alarms>()) {
        if (!alarms->alarms.sourceLevels.isEmpty()) {
            alarms->alarms.sourceLevels.removeLast();
            return BackStep::WithinPage;
        }
        if (alarms->alarms.editor) {
            alarms->alarms.editor.reset();
            return BackStep::WithinPage;
        }
        return toBrowse(state);
    }
    if (auto *stations = state.page.as<PageKind::Stations>()) {
        if (!stations->editing)
            return toBrowse(state);
        stations->editing = false;
        return BackStep::WithinPage;
    }
    return toBrowse(state);
}

void goBack(const AppContextPtr &context)
{
    // Back while a page is still on its way gives the open up and stays where the user is, with
    // the navigation marking the row of what is shown.
    if (giveUpUserRead(*context)) {
        context->state.markTopScreen();
        context->publisher->publishNav(*context);
        return;
    }
    const BackStep step = stepBack(context->state);
    if (step == BackStep::ScreenPopped)
        syncPrefetch(context);
    if (step != BackStep::Nothing)
        context->showPage();
}

} // namespace corvale
