/*
 * Finds the player a page belongs to by visiting the page variant.
 */
#include "corvale/core/page_kind.h"

namespace corvale {

std::optional<PlayerAddress> PageKind::owner() const
{
    return std::visit(
        [](const auto &page) -> std::optional<PlayerAddress> {
            using T = std::decay_t<decltype(page)>;
            // Details also has a player but is left out on purpose of this list, so forgetting
            // that player does not count it as owned.
            if constexpr (
                std::is_same_v<
                    T,
                    Settings> || std::is_same_v<T, Report> || std::is_same_v<T, PlayerForm> || std::is_same_v<T, Alarms> || std::is_same_v<T, Customise> || std::is_same_v<T, PlaylistPicker> || std::is_same_v<T, PresetEditor>)
                return page.player;
            else
                return std::nullopt;
        },
        value);
}

} // namespace corvale
