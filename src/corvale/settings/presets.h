// Playing a chosen item and keeping the player's presets: one of the user's stations, a
// now-playing action, a renamed preset and a new preset order.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/settings/preset_edit.h"

#include <QList>

#include <optional>
#include <utility>

namespace corvale {

// A move of the player's preset list: the preset's number and the slot it goes to.
using PresetMove = std::pair<quint32, quint32>;

// The PlayStation arm: the station of that row of the stations page, on the chosen player.
void playStation(const AppContextPtr &context, quint64 row);

// Tasks that the browse and settings arms start.
QCoro::Task<void> playItem(AppContextPtr context, bluos::PlayerClient client, QString url, PlayerAddress chosen,
                           quint64 epoch);
QCoro::Task<void> setPreset(AppContextPtr context, bluos::PlayerClient client, PresetEdit preset, QString name);

// The numbers sorted are the slots; the k-th number of the new order goes to the k-th slot.
// Only the presets whose slot changes move.
QList<PresetMove> presetMoves(const QList<quint32> &order);
// SaveSectionOrder on the presets' customise page: the order goes to the player.
void savePresetOrder(const AppContextPtr &context, const PageKind::Customise &page);

} // namespace corvale
