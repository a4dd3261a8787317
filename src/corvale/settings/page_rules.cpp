/*
 * Decides from the current page and the selection epoch whether a result may take over the window.
 * The epoch must still equal the one noted at the command, so choosing another player in between
 * refuses the page.
 */
#include "corvale/settings/page_rules.h"

namespace corvale::settings {

bool playerPageShown(const AppState &state, const PlayerAddress &player)
{
    const PageKind &page = state.page;
    const bool playerPage = page.is<PageKind::Settings>() || page.is<PageKind::Report>()
        || page.is<PageKind::PlayerForm>() || page.is<PageKind::Alarms>();
    return playerPage && page.owner() == player;
}

bool mayOpenFor(const AppContext &context, const PlayerAddress &player, std::optional<quint64> chosenEpoch)
{
    return playerPageShown(context.state, player) || (chosenEpoch && *chosenEpoch == context.selectionEpoch);
}

} // namespace corvale::settings
