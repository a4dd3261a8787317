// The rows of a player's settings sub-page, built from its settings tree, and the page's title.
#pragma once

#include "bluos/documents/settings.h"
#include "corvale/publish/pages.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace corvale {

// Appends the rows of `nodes`, depth first. `subPageNodes` are all nodes of the sub-page (the
// settings that dependencies name are looked up there); `sleepMinutes` is the player's sleep
// timer (none: not set); `typed` maps a setting id to text typed into its row and not yet sent.
// `nextId` is carried across the whole page.
void settingsRows(const std::vector<bluos::SettingsNode> &nodes, const std::vector<bluos::SettingsNode> &subPageNodes,
                  std::optional<quint32> sleepMinutes, const QMap<QString, QString> &typed, const IconUrl &icons,
                  QList<SettingItem> &rows, qint32 &nextId);

// The whole sub-page, ids from 0.
QList<SettingItem> settingsPageRows(const std::vector<bluos::SettingsNode> &nodes, std::optional<quint32> sleepMinutes,
                                    const QMap<QString, QString> &typed, const IconUrl &icons);

// A sub-page made of one titled group is called by that group's title; the others are
// "Settings · {title}", or "Settings" without a title.
QString settingsPageTitle(const std::optional<QString> &title, const std::vector<bluos::SettingsNode> &nodes);

// The row kind a setting's class shows as; "link" for any setting with a url.
QString settingRowKind(const bluos::Setting &setting);

} // namespace corvale
