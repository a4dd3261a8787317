// The navigation column, the context menu, the question modal and the list's scroll requests.
#include "corvale/publish/core_publisher.h"

#include "bluos/client/urls.h"
#include "corvale/core/player_table.h"
#include "corvale/publish/menus.h"
#include "corvale/publish/nav.h"

namespace corvale {

namespace {
// Menu headers are drawn at the thumbnail size; only a picture already cached is shown.
constexpr quint32 menuImageEdge = 80;
} // namespace

void CorePublisher::publishNav(AppContext &context)
{
    const AppState &state = context.state;
    QList<MainSection> sections;
    QList<SourceGroup> groups;
    std::optional<NavPosition> position;
    const std::optional<PlayerAddress> player = state.navPlayer ? state.navPlayer : context.selected;
    if (player && state.configPlayer == player) {
        sections = mainSections(state.browseEntries);
        if (state.sourcesScreen)
            groups = sourceGroups(*state.sourcesScreen);
    }
    // The mark says where the browse screens are, so it shows only while they do (also under the
    // now-playing view and the section editor); on the other pages no row of the column is theirs.
    const bool browsing = state.page.is<PageKind::Browse>() || state.page.is<PageKind::NowPlaying>()
        || state.page.is<PageKind::Customise>();
    if (player && browsing) {
        if (const auto found = state.navChoice.find(*player); found != state.navChoice.end())
            position = NavPosition{found->second.section, found->second.item};
    }
    const QList<NavItem> rows = navRows(sections, groups, position, m_hooks.iconUrl);
    // Every page change asks for the column again; only a changed one is posted.
    if (m_nav.unchanged(navFingerprint(rows)))
        return;
    m_poster.postNav(rows);
}

void CorePublisher::publishQuestion(AppContext &context)
{
    const std::optional<Question> &question = context.state.question;
    m_poster.postQuestion(question ? std::optional(questionView(*question)) : std::nullopt);
}

void CorePublisher::publishMenu(AppContext &context)
{
    const AppState &state = context.state;
    if (!state.contextMenu)
        return;
    const MenuView view = menuView(*state.contextMenu, m_hooks.iconUrl);
    QUrl image;
    if (view.image && !view.image->isEmpty() && state.menuPlayer && playerKnown(context, *state.menuPlayer)
        && m_hooks.browseArt) {
        const QString link = bluos::absoluteLink(bluos::baseUrlOf(*state.menuPlayer), *view.image);
        image = m_hooks.browseArt(link, menuImageEdge);
    }
    m_poster.postMenu(view, image);
}

void CorePublisher::askSwitchInput(const QString &name)
{
    m_poster.postSwitchInputName(name);
}

void CorePublisher::scrollBrowse(int row)
{
    m_poster.postBrowseScroll(row);
}

void CorePublisher::bumpJumpSerial()
{
    m_poster.bumpJumpSerial();
}

} // namespace corvale
