/*
 * Takes commands one at a time from the context's channel and calls the handler that belongs to
 * each. commandLoop receives a command and moves it into serveCommand, which visits its variant
 * and passes the payload on with the shared context. Handlers return nothing to the loop, except
 * that a pressed settings row can give back a task, which awaitLaunch then waits for up to a time
 * limit. The next command is received only after that, so two commands are never dispatched at
 * once. Commands that leave a user read are bracketed by enterPageCommand before the handler and
 * leavePageCommand after it.
 */
#include "corvale/core/command_loop.h"

#include "corvale/browse/arms.h"
#include "corvale/browse/customise.h"
#include "corvale/browse/playlists.h"
#include "corvale/browse/recent_searches.h"
#include "corvale/browse/stations_page.h"
#include "corvale/core/arms.h"
#include "corvale/core/signal.h"
#include "corvale/core/user_reads.h"
#include "corvale/queue/queue_edits.h"
#include "corvale/queue/queue_reading.h"
#include "corvale/queue/queue_screen.h"
#include "corvale/settings/arms.h"
#include "corvale/settings/presets.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// Merges a set of lambdas into one callable by inheriting from each and bringing every operator()
// into one overload set, so that std::visit picks the handler by the type of the alternative.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Deduces the base types from the lambdas in the braces, since closure types have no names that
// could be written as template arguments.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;
} // namespace

// A plain function and not a coroutine, so it runs to its end without suspending and can take the
// context by reference. The command is taken by value and its payload lives only as long as this
// call; a handler whose work goes on afterwards needs its own copy of what it was passed.
std::optional<QCoro::Task<void>> serveCommand(const AppContextPtr &context, Command command)
{
    using C = Command;
    // Stays empty for every command except PressSettingRow, the one case below that assigns it. An
    // empty result tells the loop that there is nothing to wait for.
    std::optional<QCoro::Task<void>> launch;
    // A command that takes the user elsewhere leaves the read they waited for; the same command
    // again, while its read is pending, adds nothing.
    const bool pageCommand = leavesUserRead(*context, command);
    // A refusal returns before the visit, so neither the handler nor leavePageCommand runs, and
    // the empty launch lets the loop go straight to the next command. Commands for which
    // pageCommand is false skip this gate.
    if (pageCommand && !enterPageCommand(*context, command))
        return launch;
    // Each alternative needs a lambda here: none of them is generic, so a new Command alternative
    // without one fails to compile. Their order is free, because the type selects the case and not
    // the index; StepVolume is last in the variant, at index 80, yet stands beside ToggleMute.
    // RefreshSources and SourcesChanged share one handler, the first passing no address and the
    // second the player's.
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
                   [&](const C::StepVolume &c) { stepVolume(context, c.address, c.delta); },
                   [&](const C::CycleRepeat &c) { cycleRepeat(context, c.address); },
                   [&](const C::GroupAll &) { groupAll(context); },
                   [&](const C::PauseAll &) { pauseAll(context); },
                   [&](const C::ToggleNowPlaying &) { toggleNowPlaying(context); },
                   // Browse and navigation.
                   [&](const C::RefreshSources &) { refreshSources(context, std::nullopt); },
                   [&](const C::SourcesChanged &c) { refreshSources(context, c.address); },
                   [&](const C::ChooseService &c) { chooseService(context, c.row); },
                   [&](const C::OpenNavItem &c) { openNavItem(context, c.section, c.item); },
                   [&](const C::PressBrowseRow &c) { pressBrowseRow(context, c.row); },
                   [&](const C::PressInfoButton &c) { pressInfoButton(context, c.index); },
                   [&](const C::OpenSearch &) { openSearch(context); },
                   [&](const C::Search &c) { search(context, c.text); },
                   [&](const C::RememberSearch &c) { rememberSearch(context, c.text); },
                   [&](const C::ClearRecentSearches &) { clearRecentSearches(context); },
                   // The customise page.
                   [&](const C::MoveSection &c) { moveSection(context, c.from, c.to); },
                   [&](const C::SaveSectionOrder &) { saveSectionOrder(context); },
                   // My Stations.
                   [&](const C::OpenStations &) { openStations(context); },
                   [&](const C::ToggleStationEditing &) { toggleStationEditing(context); },
                   [&](const C::AddStation &c) { addStationRow(context, c.name, c.address); },
                   [&](const C::RenameStation &c) { renameStation(context, c.row, c.name); },
                   [&](const C::SaveStations &) { saveStationsSoon(context); },
                   [&](const C::RemoveStation &c) { removeStation(context, c.row); },
                   [&](const C::MoveStation &c) { moveStation(context, c.from, c.to); },
                   [&](const C::PlayStation &c) { playStation(context, c.row); },
                   // The playlist picker.
                   [&](const C::ChoosePlaylist &c) { choosePlaylist(context, c.row); },
                   [&](const C::AddToNewPlaylist &c) { addToNewPlaylist(context, c.name); },
                   [&](const C::AddToPlaylist &c) { addToPlaylist(context, c); },
                   [&](const C::RunNowPlayingAction &c) { runNowPlayingAction(context, c.name); },
                   // Menus and questions.
                   [&](const C::OpenRowMenu &c) { openRowMenu(context, c.row); },
                   [&](const C::OpenQueueItemMenu &c) { openQueueItemMenu(context, c.row); },
                   [&](const C::OpenNowPlayingMenu &) { openNowPlayingMenu(context); },
                   [&](const C::ChooseMenuItem &c) { chooseMenuItem(context, c.entry); },
                   [&](const C::AnswerConfirmation &c) { answerConfirmation(context, c.answer); },
                   [&](const C::GoBack &) { goBack(context); },
                   // Settings and the player's pages.
                   [&](const C::OpenSettings &c) { openSettings(context, c.key, c.open); },
                   [&](const C::OpenHelp &) { openHelp(context); },
                   [&](const C::CheckForUpgrade &c) { checkForUpgrade(context, c.origin); },
                   [&](const C::PressSettingRow &c) { launch = pressSettingRow(context, c.row); },
                   [&](const C::ChangeSetting &c) { changeSetting(context, c.row, c.input); },
                   [&](const C::EditSettingText &c) { editSettingText(context, c.row, c.text); },
                   [&](const C::CancelRowEdit &c) { cancelRowEdit(context, c.row); },
                   [&](const C::OpenServicesPage &c) { openServicesPage(context, c.address, c.reload); },
                   [&](const C::OpenSharesPage &c) { openSharesPage(context, c.address, c.reload); },
                   [&](const C::SubmitSharesForm &c) { submitSharesForm(context, c.row); },
                   [&](const C::OpenPlayerPage &c) { openPlayerPage(context, c.title, c.path, c.address); },
                   [&](const C::ChangeFormField &c) { changeFormField(context, c.row, c.input); },
                   [&](const C::SubmitForm &c) { submitForm(context, c.row); },
                   // Alarms.
                   [&](const C::OpenAlarms &c) { openAlarms(context, c.address); },
                   [&](const C::FlipAlarm &c) { flipAlarm(context, c.address, c.alarmId); },
                   [&](const C::OpenAlarmEditor &c) { openAlarmEditor(context, c.alarmId); },
                   [&](const C::NewAlarm &c) { newAlarm(context, c.schedule); },
                   [&](const C::EditAlarm &c) { editAlarm(context, c.edit); },
                   [&](const C::LoadAlarmSources &) { loadAlarmSources(context); },
                   [&](const C::ChooseAlarmSource &c) { chooseAlarmSource(context, c.row); },
                   [&](const C::SaveAlarm &) { saveAlarm(context); },
                   [&](const C::DeleteAlarm &) { deleteAlarm(context); },
                   // Moving within the browse list.
                   [&](const C::JumpToLetter &c) { jumpToLetter(context, c.letter); },
                   [&](const C::JumpToListEnd &c) { jumpToListEnd(context, c.toEnd); },
                   [&](const C::LoadMoreRows &) { loadMoreRows(context); },
                   [&](const C::VisibleRowsChanged &c) { visibleRowsChanged(context, c.first, c.last); },
                   // The queue.
                   [&](const C::LoadMoreQueue &) { loadMoreQueue(context); },
                   [&](const C::MoveQueueRow &c) { moveQueueRow(context, c.from, c.to); },
                   [&](const C::RemoveQueueRow &c) { removeQueueRow(context, c.row); },
                   [&](const C::SaveQueue &c) { saveQueue(context, c.name); },
                   [&](const C::PressQueueButton &c) { pressQueueButton(context, c.index); },
                   [&](const C::ChooseTrackMenuItem &c) { chooseTrackMenuItem(context, c.entry); },
               },
               command.value);
    // Tests the value taken before the visit instead of asking leavesUserRead again, because the
    // handler may have changed the context in between. That keeps each successful enterPageCommand
    // paired with this call. A launch that was handed back may still be pending at this point.
    if (pageCommand)
        leavePageCommand(*context);
    return launch;
}

namespace {
// Both parameters are held by value in the coroutine's frame, so the launch and the signal stay
// alive after awaitLaunch has given up and returned.
QCoro::Task<void> raiseWhenDone(QCoro::Task<void> launch, std::shared_ptr<Signal> done)
{
    co_await std::move(launch);
    done->raise();
}

// The one wait of the loop besides its channel, and a bounded one: a browser launch that
// never reports back must not hold every later command.
QCoro::Task<void> awaitLaunch(AppContextPtr context, QCoro::Task<void> launch)
{
    // Shared between this coroutine and raiseWhenDone, so a raise that comes after the time limit
    // still reaches a live object. A launch that has already finished raises the signal before the
    // wait below begins, so the kind chosen must not lose an early raise.
    auto done = std::make_shared<Signal>(Signal::Kind::Sticky);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. Awaiting it here would bring back the unbounded wait.
    raiseWhenDone(std::move(launch), done);
    // Running out of time does not cancel the launch, it only stops the waiting. If the limit were
    // 5 seconds, a launch done after 2 would free the loop at 2, while one done after 8 would be
    // logged at 5 and its later raise would hold up nothing.
    if (co_await waitFor(done, context->timings.browserLaunchWait) == waitTimedOut)
        CLOG_WARN(logTarget, QStringLiteral("the browser launch did not report back; going on"),
                  {"waited_ms", qint64(context->timings.browserLaunchWait.count())});
}
} // namespace

// The context is taken by value so that the coroutine's frame keeps it alive across every
// suspension; a reference could outlive the caller's pointer.
QCoro::Task<void> commandLoop(AppContextPtr context)
{
    const CommandChannel channel = context->commands;
    // Suspends while no command is there and ends the loop, and with it the coroutine, once
    // receive() yields an empty result.
    while (auto command = co_await channel.receive()) {
        // Waiting here, inside the loop body, is what holds later commands back until the launch
        // reports or times out. Work that a handler starts without returning a task is not waited
        // for.
        if (auto launch = serveCommand(context, std::move(*command)))
            co_await awaitLaunch(context, std::move(*launch));
    }
}

} // namespace corvale
