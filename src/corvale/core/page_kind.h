// The page the main area shows, each variant with the data of its own page. The data lives
// and dies with the variant: replacing the page drops what the page left held.
#pragma once

#include "bluos/documents/settings.h"
#include "corvale/core/alarms_page.h"
#include "corvale/core/player_address.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace corvale {

struct PageKind {
    struct Browse {};
    // One settings document the user opened; the title (the group it was opened from) also
    // tells which sub-page typed texts belong to.
    struct SettingsSubPage {
        std::optional<QString> title;
        bluos::Settings document;
    };
    struct Settings {
        PlayerAddress player;
        std::vector<SettingsSubPage> subPages{}; // the top one is shown
    };
    struct Help {};
    struct Details {
        std::optional<PlayerAddress> player; // cleared when that player is forgotten
    };
    struct Report {
        PlayerAddress player;
    };
    struct PlayerForm {
        PlayerAddress player;
    };
    struct NowPlaying {};
    struct Alarms {
        PlayerAddress player;
        AlarmsPage alarms{};
    };
    struct Customise {
        PlayerAddress player;
    };
    struct PlaylistPicker {
        PlayerAddress player;
    };
    struct Stations {
        bool editing = false;
    };
    struct PresetEditor {
        PlayerAddress player;
    };

    // In this order: index() is the page's number (Browse 0 ... PresetEditor 11).
    using Variant = std::variant<Browse, Settings, Help, Details, Report, PlayerForm, NowPlaying, Alarms,
                                 Customise, PlaylistPicker, Stations, PresetEditor>;

    PageKind() = default;
    template <typename T>
        requires std::is_constructible_v<Variant, T &&>
    PageKind(T &&page) : value(std::forward<T>(page)) {}

    std::size_t index() const { return value.index(); }
    template <typename T>
    bool is() const { return std::holds_alternative<T>(value); }
    template <typename T>
    const T *as() const { return std::get_if<T>(&value); }
    template <typename T>
    T *as() { return std::get_if<T>(&value); }

    // The player a page was opened for, for the pages that belong to one player (Settings,
    // Report, PlayerForm, Alarms, Customise, PlaylistPicker, PresetEditor); none otherwise.
    std::optional<PlayerAddress> owner() const;

    Variant value;
};

} // namespace corvale
