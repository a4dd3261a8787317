#include "corvale/core/command_loop.h"

#include "corvale/core/arms.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;
} // namespace

void serveCommand(const AppContextPtr &context, Command command)
{
    using C = Command;
    std::visit(Overloaded{
                   [&](const C::LookForPlayers &) { lookForPlayers(context); },
                   [&](const C::FirmwareWaiting &c) { firmwareWaiting(context, c.address); },
                   [&](const C::FirmwareOfferAnswered &c) { firmwareOfferAnswered(context, c.accepted); },
                   [&](const C::ConfirmFirmwareUpdate &c) { confirmFirmwareUpdate(context, c.address); },
                   [&](const C::FirmwareUpdateAnswered &c) { firmwareUpdateAnswered(context, c.confirmed); },
                   [&](const C::AddPlayerByAddress &c) { addPlayerByAddress(context, c.text); },
                   [&](const C::ForgetPlayer &c) { forgetPlayer(context, c.address); },
                   [&](const C::SelectPlayer &c) { selectPlayer(context, c.address); },
                   [&](const C::PlayerChanged &c) { playerChanged(context, c.address); },
                   [&](const C::PlayerMoved &c) { playerMoved(context, c.from, c.to); },
                   [&](const C::Transport &c) { transport(context, c.address, c.command); },
                   [&](const C::Ungroup &c) { ungroup(context, c.address); },
                   [&](const C::ToggleShuffle &c) { toggleShuffle(context, c.address); },
                   [&](const C::ToggleMute &c) { toggleMute(context, c.address); },
                   [&](const C::CycleRepeat &c) { cycleRepeat(context, c.address); },
                   [&](const C::GroupAll &) { groupAll(context); },
                   [&](const C::PauseAll &) { pauseAll(context); },
                   [&](const C::ToggleNowPlaying &) { toggleNowPlaying(context); },
                   [&](const C::Search &c) { search(context, c.text); },
                   // The browse, settings, queue, alarm, station and section arms come with
                   // their own tasks; until then their commands are only noted.
                   [&](const auto &) {
                       CLOG_DEBUG(logTarget, QStringLiteral("command not handled yet: %1").arg(command.name()));
                   },
               },
               command.value());
}

QCoro::Task<void> commandLoop(AppContextPtr context)
{
    const CommandChannel channel = context->commands;
    while (auto command = co_await channel.receive())
        serveCommand(context, std::move(*command));
}

} // namespace corvale
