// The settings-style pages (settings, help, details, reports, player forms): what a row of the
// shown page means, and the opening and closing of the player-form page that the page tasks use.
#pragma once

#include "bluos/documents/pages.h"
#include "bluos/documents/settings.h"
#include "corvale/core/page_kind.h"
#include "corvale/core/player_address.h"
#include "corvale/settings/report_action.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace corvale {

class AppContext;

// What a press on a settings row resolves to.
struct SettingTarget {
    struct OpenGroup {
        QString key;
    };
    struct OpenLink {
        QString link;
    };
    struct Write {
        QString value;
        bluos::Setting setting;
    };
    struct OpenAlarms {};
    struct SleepTimer {};
    std::variant<OpenGroup, OpenLink, Write, OpenAlarms, SleepTimer> value;
};

// Rows of a settings level, depth first in document order: a setting is one row, a group with
// children on the level is its children, a group without any is one row (a sub-page link).
std::optional<bluos::Setting> settingAtRow(const std::vector<bluos::SettingsNode> &nodes, quint64 row);
std::optional<SettingTarget> pressTargetAtRow(const bluos::Settings &level, quint64 row);
// The text a slider writes for `value` on a setting with this range (none: no range): snapped to
// the step and clamped, with as many decimals as a fractional step has, else a whole number.
QString sliderValue(float value, const std::optional<bluos::SettingRange> &range);
// The text a two-handled slider writes: both ends as `sliderValue` writes them, low first, joined
// by a comma, and at least the range's least distance apart where the range leaves room.
QString sliderRangeValue(float low, float high, const bluos::SettingRange &range);
// What a press on row `row` of a report page asks for.
ReportAction reportActionAt(const PageKind::Report &report, quint64 row);

// Shows a player form for `player`. Refill: fills the form page of that identity in place.
// Otherwise opens a new one over the settings, report, form or alarms page of that player,
// under a new identity. Gives whether it was shown, and the form page's identity.
std::pair<bool, quint64> showPlayerForm(AppContext &context, const PlayerAddress &player, bool refill, quint64 identity,
                                        const QString &title, const bluos::WebForm &form,
                                        const std::optional<QString> &note);
// Puts back the page the form of that identity was opened over (or browsing); false when that
// form is no longer shown.
bool closePlayerForm(AppContext &context, const PlayerAddress &player, quint64 identity);
// After a post: closes the form and reads the page put back again.
void returnFromPlayerForm(AppContext &context, const PlayerAddress &player, quint64 identity);

} // namespace corvale
