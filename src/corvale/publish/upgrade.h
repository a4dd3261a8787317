// The firmware upgrade banner and card line from the stages the upgrade monitor reads.
#pragma once

#include "bluos/documents/replies.h"

#include <QString>

#include <optional>

namespace corvale {

// A player's upgrade progress as its record keeps it while an upgrade is followed.
struct UpgradeProgress {
    QString detail; // the stage's name, or the player's name
    QString stageText; // "Preparing the upgrade", "Downloading", "Installing", ...
    float progress = 0; // the stage's percent (not divided), 0 when not shown

    bool operator==(const UpgradeProgress &) const = default;
};

QString upgradeStageText(const bluos::UpgradeStage::Stage &stage);
float upgradeProgressValue(const bluos::UpgradeStage::Stage &stage);
// The card's line: "{stage text} — {percent}%" when a percentage is shown, else the stage text.
QString upgradeCardLine(const bluos::UpgradeStage::Stage &stage);
// The progress of one stage; `playerName` is used when the stage names nothing (absent: the
// player is no longer known).
UpgradeProgress upgradeProgress(const bluos::UpgradeStage::Stage &stage, const std::optional<QString> &playerName);

} // namespace corvale
