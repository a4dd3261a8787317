#include "corvale/firmware/upgrade_monitor.h"

#include "corvale/core/player_table.h"
#include "corvale/firmware/help_items.h"
#include "corvale/publish/upgrade.h"
#include "log/log.h"

#include <optional>

namespace corvale::firmware {

namespace {

using std::chrono::milliseconds;

class SteadyClock final : public UpgradeClock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    QCoro::Task<bool> pause(std::shared_ptr<Signal> shutdown, milliseconds duration) override
    {
        co_return co_await waitFor(std::move(shutdown), duration) == waitTimedOut;
    }
};

struct Watch {
    PlayerAddress player;
    bool unsureStart = false;
    UpgradeClock::TimePoint started;
    std::optional<UpgradeClock::TimePoint> silentSince;
    bool seenUpgrading = false;
};

std::optional<QString> afterStage(AppContext &context, Watch &watch, const bluos::UpgradeStage::Stage &stage)
{
    watch.silentSince.reset();
    watch.seenUpgrading = true;
    recordUpgradeStage(context, watch.player, stage);
    if (stage.error)
        return QStringLiteral("The update failed — the player will say more");
    return std::nullopt;
}

std::optional<QString> afterStatus(const CoreTimings &timings, Watch &watch, UpgradeClock::TimePoint now)
{
    watch.silentSince.reset();
    if (watch.seenUpgrading)
        return QStringLiteral("Update finished");
    if (now - watch.started > timings.upgradeNeverStarted)
        return QStringLiteral("The player never started an update — check it for one");
    return std::nullopt;
}

std::optional<QString> afterSilence(const CoreTimings &timings, Watch &watch, UpgradeClock::TimePoint now)
{
    if (!watch.silentSince)
        watch.silentSince = now;
    const auto silence = now - *watch.silentSince;
    // After a start the player confirmed, a long silence is the player restarting into the update.
    if (silence > timings.upgradeRestartSign && !watch.unsureStart)
        watch.seenUpgrading = true;
    if (silence <= (watch.unsureStart ? timings.upgradeSilenceUnsure : timings.upgradeSilence))
        return std::nullopt;
    if (watch.seenUpgrading) {
        // The notice fades; the log keeps that the update's end was never seen.
        CLOG_WARN("corvale_gui", QStringLiteral("lost the player while it was updating"),
                  {"id", watch.player.toString()});
        return QStringLiteral("Lost the player while it was updating — it may still be working");
    }
    return QStringLiteral("The player is still not answering — check it for an update in progress");
}

// Marks the player's record as followed through an update for as long as the monitor runs.
class Following {
public:
    Following(AppContextPtr context, const PlayerAddress &player) : m_context(std::move(context)), m_player(player)
    {
        if (auto *record = findPlayer(*m_context, m_player)) {
            ++record->upgradeWatches;
            m_record = record->pollControl;
        }
    }
    ~Following()
    {
        // The record may have gone (forgotten) or been made anew meanwhile: only the one that
        // was marked is unmarked.
        if (auto *record = findPlayer(*m_context, m_player); record && record->pollControl == m_record)
            --record->upgradeWatches;
    }
    Following(const Following &) = delete;
    Following &operator=(const Following &) = delete;

private:
    AppContextPtr m_context;
    PlayerAddress m_player;
    // Tells the marked record from a later one at the same address.
    std::shared_ptr<PollControl> m_record;
};

} // namespace

// Marks the player's record as upgrading with the stage just read (its running upgrade, its
// card's line), then has it shown.
void recordUpgradeStage(AppContext &context, const PlayerAddress &player, const bluos::UpgradeStage::Stage &stage)
{
    if (PlayerRecord *record = findPlayer(context, player)) {
        record->runningUpgrade = RunningUpgrade{upgradeStageText(stage)};
        record->card.updating = true;
        record->card.upgradeText = upgradeCardLine(stage);
    }
    // A details page about this player no longer offers to install.
    if (auto *details = context.state.page.as<PageKind::Details>(); details && details->player == player) {
        details->player.reset();
        context.publisher->publishDetailsRows(context);
    }
    context.publisher->recordUpgradeProgress(context, player, stage);
}

// The monitor has ended: the record is no longer upgrading, and the banner and card say so.
void endUpgradeStages(AppContext &context, const PlayerAddress &player)
{
    if (PlayerRecord *record = findPlayer(context, player)) {
        record->runningUpgrade.reset();
        record->card.updating = false;
        record->card.upgradeText.clear();
    }
    context.publisher->endUpgradeProgress(context, player);
}

std::shared_ptr<UpgradeClock> steadyUpgradeClock()
{
    return std::make_shared<SteadyClock>();
}

QCoro::Task<void> watchUpgrade(AppContextPtr context, PlayerAddress player, bool unsureStart,
                               std::shared_ptr<UpgradeClock> clock)
{
    const auto client = playerClient(*context, player);
    if (!client)
        co_return;
    const CoreTimings timings = context->timings;
    const Following following(context, player);
    Watch watch{player, unsureStart, clock->now(), std::nullopt, false};
    std::optional<QString> ending;
    // The firmware version the player's last ordinary status named.
    std::optional<QString> reported;
    while (!ending) {
        if (clock->now() - watch.started > timings.upgradeLimit) {
            ending = QStringLiteral("Still updating after twenty minutes — check the player itself");
            break;
        }
        const auto read = co_await client->getUpgradeStatus();
        if (context->shutdown->raised())
            co_return;
        AppContext &ctx = *context;
        const auto now = clock->now();
        // Every failure (no answer, a failure status, a body that reads as neither) is silence.
        if (!read)
            ending = afterSilence(timings, watch, now);
        else if (const auto *stage = std::get_if<bluos::UpgradeStage::Stage>(&read.value()))
            ending = afterStage(ctx, watch, *stage);
        else {
            reported = std::get<bluos::SyncStatus>(read.value()).version;
            ending = afterStatus(timings, watch, now);
        }
        if (!ending && !co_await clock->pause(context->shutdown, timings.upgradePause))
            co_return;
    }
    endUpgradeStages(*context, player);
    context->toast(*ending);
    co_await readShownPageAfterUpdate(std::move(context), player, *client, std::move(reported));
}

} // namespace corvale::firmware
