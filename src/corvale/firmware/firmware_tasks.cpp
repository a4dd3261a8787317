#include "corvale/firmware/firmware_tasks.h"

#include "corvale/browse/screen_tasks.h"
#include "corvale/firmware/firmware_query.h"
#include "log/log.h"

namespace corvale::firmware {

namespace {

constexpr const char *logTarget = "corvale_gui";

QString couldNotStart(const bluos::ClientError &error)
{
    return QStringLiteral("could not start the update: %1").arg(error.text());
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

QCoro::Task<void> startUpgrade(AppContextPtr context, PlayerAddress player, std::shared_ptr<UpgradeClock> clock)
{
    const auto answer = co_await askAboutFirmware(context, player);
    if (!answer) {
        context->toast(couldNotStart(answer.error()));
        co_return;
    }
    // Asked again right before the start, through whoever answered; the client refuses an
    // update that runs already or that the player does not offer.
    const bluos::PlayerClient client = answer.value().client;
    const auto started = co_await client.startFirmwareUpdate(answer.value().follower);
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
        context->toast(couldNotStart(started.error()));
        co_return;
    }
    co_await watchUpgrade(std::move(context), player, unsure, std::move(clock));
}

} // namespace corvale::firmware
