#include "corvale/firmware/firmware_tasks.h"

#include "corvale/browse/screen_tasks.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/failures.h"
#include "corvale/firmware/firmware_query.h"
#include "log/log.h"

namespace corvale::firmware {

namespace {

constexpr const char *logTarget = "corvale_gui";

// In plain words, naming the player as notices do; the detail is the log's.
QString couldNotStart(const AppContext &context, const PlayerAddress &player, const bluos::ClientError &error)
{
    CLOG_WARN(logTarget, QStringLiteral("could not start the update: %1").arg(error.text()), {"id", player.toString()});
    return QStringLiteral("could not start the update: %1").arg(failureCause(noticeName(context, player), error));
}

// Why the check right before the start forbids it, if it does.
std::optional<QString> refusal(const AppContext &context, const PlayerAddress &player,
                               const bluos::ClientResult<bluos::UpgradeCheck> &check)
{
    if (!check) {
        CLOG_WARN(logTarget, QStringLiteral("could not check before the update: %1").arg(check.error().text()),
                  {"id", player.toString()});
        return failureCause(noticeName(context, player), check.error());
    }
    if (check.value().inProgress)
        return QStringLiteral("an upgrade is already running on this player");
    if (!check.value().available)
        return QStringLiteral("the player says it has no upgrade to install");
    return std::nullopt;
}

} // namespace

QCoro::Task<void> firmwareProbe(AppContextPtr context, PlayerAddress player)
{
    const auto answer = co_await askAboutFirmware(context, player);
    if (!answer) {
        CLOG_DEBUG(logTarget, QStringLiteral("could not ask about firmware: %1").arg(answer.error().text()),
                   {"id", player.toString()});
        co_return;
    }
    const bluos::UpgradeCheck &check = answer.value().check;
    CLOG_DEBUG(logTarget, QStringLiteral("asked the player about firmware"), {"id", player.toString()},
               {"available", check.available}, {"in_progress", check.inProgress});
    if (check.available && !check.inProgress)
        context->send(Command::FirmwareWaiting{player});
}

QCoro::Task<void> startUpgrade(AppContextPtr context, PlayerAddress player, std::shared_ptr<UpgradeClock> clock,
                               CommandUnderWay underWay)
{
    // Under way until the start is answered; the monitor that follows it holds the player as
    // updating from then on.
    const auto answer = co_await askAboutFirmware(context, player);
    if (!answer) {
        context->toast(couldNotStart(*context, player, answer.error()));
        co_return;
    }
    // Asked again right before the start, through whoever answered. A check that fails sent no
    // start, so it is a plain failure, never a start the player might have taken.
    const bluos::PlayerClient client = answer.value().client;
    const std::optional<PlayerAddress> follower = answer.value().follower;
    const auto check = co_await client.upgradeRequest(follower);
    if (!check && check.error().interrupted())
        co_return;
    if (const std::optional<QString> refused = refusal(*context, player, check)) {
        context->toast(QStringLiteral("could not start the update: %1").arg(*refused));
        co_return;
    }
    const auto started = co_await client.startFirmwareUpdate(follower);
    bool unsure = false;
    if (!started && started.error().interrupted())
        co_return;
    if (started) {
        context->toast(QStringLiteral("Update started — leave the player powered on"));
    } else if (browse::transportFailure(started.error())) {
        // A player that restarts into the update may drop the request that started it.
        context->toast(QStringLiteral("The player stopped answering — checking whether it started"));
        unsure = true;
    } else {
        context->toast(couldNotStart(*context, player, started.error()));
        co_return;
    }
    underWay.end();
    co_await watchUpgrade(std::move(context), player, unsure, std::move(clock));
}

} // namespace corvale::firmware
