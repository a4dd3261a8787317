// The page the main area shows, each variant with the data of its own page. The data lives
// and dies with the variant: replacing the page drops what the page left held.
#pragma once

#include "bluos/documents/pages.h"
#include "bluos/documents/settings.h"
#include "corvale/core/alarms_page.h"
#include "corvale/core/player_address.h"
#include "corvale/core/variant_record.h"
#include "corvale/store/stations.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace corvale {

// One playlist the picker offers; the id is the player's, when it gave one.
struct PlaylistEntry {
    PlaylistEntry() = default;
    PlaylistEntry(QString name, std::optional<QString> id = std::nullopt) : name(std::move(name)), id(std::move(id)) {}
    QString name;
    std::optional<QString> id;
    bool operator==(const PlaylistEntry &) const = default;
};

// The playlists of one music service in the picker.
struct PlaylistGroup {
    std::optional<QString> serviceDisplayName;
    std::optional<QString> serviceName;
    QList<PlaylistEntry> playlists;
    bool canCreate = false; // a new playlist can be made here
    bool operator==(const PlaylistGroup &) const = default;
};

// One section of the screen being reordered (for the presets, one preset: its number as key).
struct CustomiseEntry {
    QString key;
    QString name;
    bool operator==(const CustomiseEntry &) const = default;
};

struct PageKind;

// The pages the main area can show, each with its own data.
struct PageKindAlternatives {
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
        // The page Back returns to.
        enum class OpenedFrom { Help, Browse, NowPlaying };
        QString title;
        QList<bluos::DetailLine> lines;
        std::optional<PlayerAddress> player; // cleared when that player is forgotten
        OpenedFrom openedFrom = OpenedFrom::Help;
    };
    struct Report {
        struct MusicServices {
            QList<bluos::ServiceEntry> services;
        };
        struct NetworkShares {
            QList<bluos::ShareCheckbox> shares;
            std::optional<QString> removalAction; // the removal form's action, when the page had one
        };
        PlayerAddress player;
        std::variant<MusicServices, NetworkShares> report;
    };
    struct PlayerForm {
        PlayerAddress player;
        quint64 identity = 0; // from the context's player form serial
        QString title;
        std::optional<QString> note; // shown above the fields when not empty
        bluos::WebForm form; // the form as read: its fields and buttons, and what is sent
        QMap<QString, QString> values; // field name -> current value; a checkbox that is off has none
        // The page shown before the form, put back when the form is left; none: Browse.
        std::shared_ptr<PageKind> returnPage;
    };
    struct NowPlaying {};
    struct Alarms {
        PlayerAddress player;
        AlarmsPage alarms{};
    };
    struct Customise {
        std::optional<PlayerAddress> player; // present when the page reorders that player's presets
        QString screenId;
        QString title;
        QList<CustomiseEntry> entries; // in the order shown
        qint32 presetList = 0; // which preset list, for the presets page
    };
    struct PlaylistPicker {
        PlayerAddress player;
        quint64 serial = 0; // commands carry it; one meant for an earlier picker is ignored
        QString title;
        QList<PlaylistGroup> groups;
        bool naming = false; // the new-playlist row waits for a typed name
        // Where adding goes: a path on the player and its fixed query pairs.
        QString addPath;
        QList<QPair<QString, QString>> addQuery;
    };
    struct Stations {
        bool editing = false;
        QList<CustomStation> stations{}; // as the page shows them, in its order
    };
    struct PresetEditor {
        PlayerAddress player;
        qint32 number = 0;
        QString name;
        std::optional<QString> plays; // the text of what the preset plays
        std::optional<QString> image; // its picture, kept when it is renamed
    };

    // In this order: index() is the page's number (Browse 0 ... PresetEditor 11).
    using Variant = std::variant<Browse, Settings, Help, Details, Report, PlayerForm, NowPlaying, Alarms, Customise,
                                 PlaylistPicker, Stations, PresetEditor>;
};

// The page the main area shows.
struct PageKind : VariantRecord<PageKindAlternatives> {
    using VariantRecord::VariantRecord;

    // The player a page was opened for, for the pages that belong to one player (Settings,
    // Report, PlayerForm, Alarms, a presets Customise page, PlaylistPicker, PresetEditor);
    // none otherwise.
    std::optional<PlayerAddress> owner() const;
};

} // namespace corvale
