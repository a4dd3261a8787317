#include "corvale/core/user_reads.h"

#include "corvale/core/app_context.h"
#include "corvale/core/busy_display.h"
#include "log/log.h"

#include <QTimer>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

void hideBusy(AppContext &context)
{
    if (std::exchange(context.userReads.busyShown, false))
        releaseBusy(context);
}

ReadPlace placeNow(const AppContext &context)
{
    return ReadPlace{context.selectionEpoch, context.state.shownScreenIdentity()};
}

// Whether the command asks again for the read still pending. The same command is the same read
// only where the user still is: for the same chosen player, and, but for the player's sources,
// which are the same whatever screen shows, on the same screen. A read begun for a player since
// left (forgotten, say, or moved away from) never stands for the one the user waits for now.
bool repeatsPendingRead(const AppContext &context, const Command &command)
{
    const UserReads &reads = context.userReads;
    if (reads.pending == 0 || reads.command != command)
        return false;
    const ReadPlace now = placeNow(context);
    if (reads.place.selectionEpoch != now.selectionEpoch)
        return false;
    return command.is<Command::RefreshSources>() || reads.place.screen == now.screen;
}
} // namespace

bool leavesUserRead(const AppContext &context, const Command &command)
{
    using C = Command;
    if (const auto *select = command.as<C::SelectPlayer>())
        return context.selected != select->address;
    if (const auto *settings = command.as<C::OpenSettings>())
        return !settings->open.as<SettingsOpen::Reload>();
    if (const auto *services = command.as<C::OpenServicesPage>())
        return !services->reload;
    if (const auto *shares = command.as<C::OpenSharesPage>())
        return !shares->reload;
    return command.is<C::RefreshSources>() || command.is<C::ChooseService>() || command.is<C::OpenHelp>()
        || command.is<C::CheckForUpgrade>() || command.is<C::OpenNavItem>() || command.is<C::Search>()
        || command.is<C::PressBrowseRow>() || command.is<C::PressInfoButton>() || command.is<C::ToggleNowPlaying>()
        || command.is<C::OpenSearch>() || command.is<C::OpenStations>() || command.is<C::OpenAlarms>()
        || command.is<C::OpenPlayerPage>() || command.is<C::ChooseMenuItem>()
        || command.is<C::AnswerConfirmation>()
        // A menu on its way is given up as a page is: by Back, or by going elsewhere.
        || command.is<C::OpenRowMenu>() || command.is<C::OpenQueueItemMenu>() || command.is<C::OpenNowPlayingMenu>();
}

bool enterPageCommand(AppContext &context, const Command &command)
{
    UserReads &reads = context.userReads;
    if (repeatsPendingRead(context, command)) {
        CLOG_DEBUG(logTarget, QStringLiteral("already reading that"), {"command", command.describe()});
        return false;
    }
    // A navigation row is marked at its press; left before its page came, the mark goes back to
    // the row of the screen still shown (a row pressed now marks itself after this).
    const bool markedAhead = reads.pending != 0 && reads.command
        && (reads.command->is<Command::OpenNavItem>() || reads.command->is<Command::OpenSearch>());
    leaveUserRead(context);
    if (markedAhead) {
        context.state.markTopScreen();
        context.publisher->publishNav(context);
    }
    reads.serving = command;
    return true;
}

void leavePageCommand(AppContext &context)
{
    context.userReads.serving.reset();
}

bool giveUpUserRead(AppContext &context)
{
    const UserReads &reads = context.userReads;
    // The chosen player's sources are not a page the user opened: they still come.
    const bool opening = reads.pending != 0 && reads.command && !reads.command->is<Command::RefreshSources>();
    if (opening)
        CLOG_DEBUG(logTarget, QStringLiteral("given up"), {"command", reads.command->describe()});
    leaveUserRead(context);
    return opening;
}

void leaveUserRead(AppContext &context)
{
    UserReads &reads = context.userReads;
    reads.pending = 0;
    reads.command.reset();
    hideBusy(context);
}

UserRead::UserRead(AppContextPtr context, std::function<void(AppContext &)> whenSlow, std::chrono::milliseconds quiet)
    : m_context(std::move(context))
{
    UserReads &reads = m_context->userReads;
    // One read per command: a second read of the same command is a step of the first.
    if (!reads.serving || reads.pending != 0)
        return;
    m_serial = ++reads.serial;
    reads.pending = m_serial;
    reads.command = reads.serving;
    reads.place = placeNow(*m_context);
    if (!m_context->coreContext)
        return;
    QTimer::singleShot(
        quiet + m_context->timings.busyDelay, m_context->coreContext,
        [weak = std::weak_ptr<AppContext>(m_context), serial = m_serial, whenSlow = std::move(whenSlow)] {
            const AppContextPtr context = weak.lock();
            if (!context || context->userReads.pending != serial)
                return;
            if (!std::exchange(context->userReads.busyShown, true))
                holdBusy(*context);
            if (whenSlow)
                whenSlow(*context);
        });
}

UserRead::~UserRead()
{
    if (m_serial == 0 || m_context->userReads.pending != m_serial)
        return;
    leaveUserRead(*m_context);
}

bool UserRead::wanted() const
{
    return readWanted(*m_context, m_serial);
}

bool readWanted(const AppContext &context, quint64 serial)
{
    return serial == 0 || context.userReads.pending == serial;
}

} // namespace corvale
