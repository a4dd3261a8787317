/*
 * Turns one upgrade stage into its wording, percentage and card line. upgradeStageText picks the
 * words, showsPercent decides for both the progress value and the card line whether a percentage
 * counts, and upgradeProgress bundles the results with a name.
 */
#include "corvale/publish/upgrade.h"

namespace corvale {

namespace {

bool showsPercent(const bluos::UpgradeStage::Stage &stage)
{
    // A missing or zero total hides the percentage even when one is given.
    return stage.total && *stage.total != 0 && stage.percent;
}

} // namespace

QString upgradeStageText(const bluos::UpgradeStage::Stage &stage)
{
    if (stage.error)
        return QStringLiteral("The upgrade failed");
    if (!stage.secondStage || (stage.step && *stage.step == 0))
        return QStringLiteral("Preparing the upgrade");
    if (!stage.step)
        return QStringLiteral("Installing");
    if (*stage.step == 1)
        return QStringLiteral("Downloading");
    // The last step of several means a restart: step 2 of 2 restarts, step 2 of 3 is still
    // installing. A total of 1 does not count.
    if (stage.total && *stage.total >= 2 && *stage.total <= *stage.step)
        return QStringLiteral("Restarting the player");
    return QStringLiteral("Installing");
}

float upgradeProgressValue(const bluos::UpgradeStage::Stage &stage)
{
    return showsPercent(stage) ? float(*stage.percent) : 0.0f;
}

QString upgradeCardLine(const bluos::UpgradeStage::Stage &stage)
{
    QString text = upgradeStageText(stage);
    if (showsPercent(stage))
        return QStringLiteral("%1 — %2%").arg(text).arg(*stage.percent);
    return text;
}

UpgradeProgress upgradeProgress(const bluos::UpgradeStage::Stage &stage, const std::optional<QString> &playerName)
{
    UpgradeProgress out;
    out.detail = stage.name ? *stage.name : playerName.value_or(QStringLiteral("The player"));
    out.stageText = upgradeStageText(stage);
    out.progress = upgradeProgressValue(stage);
    return out;
}

} // namespace corvale
