#include "corvale/core/user_reads.h"

#include "corvale/core/app_context.h"
#include "corvale/core/busy_display.h"
#include "log/log.h"

#include <QTimer>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

void hideBusy(AppContext &context, bool &busyShown)
{
    if (std::exchange(busyShown, false))
        releaseBusy(context);
}

ReadPlace placeNow(const AppContext &context)
{
    return ReadPlace{context.selectionEpoch, context.state.shownScreenIdentity()};
}

bool isMenu(const Command &command)
{
    return command.is<Command::OpenRowMenu>() || command.is<Command::OpenQueueItemMenu>()
        || command.is<Command::OpenNowPlayingMenu>();
}

void leaveMenuRead(AppContext &context)
{
    UserReads::Menu &menu = context.userReads.menu;
    menu.pending = 0;
    menu.command.reset();
    hideBusy(context, menu.busyShown);
}

// Whether the user is still where the menu was opened: for the same chosen player and, for a
// browse row's menu, on the same screen.
bool stillWhereMenuOpened(const AppContext &context, const UserReads::Menu &menu)
{
    const ReadPlace now = placeNow(context);
    if (menu.place.selectionEpoch != now.selectionEpoch)
        return false;
    return !(menu.command && menu.command->is<Command::OpenRowMenu>()) || menu.place.screen == now.screen;
}

// Whether the command asks again for the read still pending. The same command is the same read
// only where the user still is: for the same chosen player, and, but for the player's sources,
// which are the same whatever screen shows, on the same screen. A read begun for a player since
// left (forgotten, say, or moved away from) never stands for the one the user waits for now.
bool repeatsPendingRead(const AppContext &context, const Command &command)
{
    const UserReads &reads = context.userReads;
    if (isMenu(command))
        return reads.menu.pending != 0 && reads.menu.command == command && stillWhereMenuOpened(context, reads.menu);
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
        || isMenu(command);
}

bool enterPageCommand(AppContext &context, const Command &command)
{
    UserReads &reads = context.userReads;
    if (repeatsPendingRead(context, command)) {
        CLOG_DEBUG(logTarget, QStringLiteral("already reading that"), {"command", command.describe()});
        return false;
    }
    // A menu takes the place of a menu still on its way, and leaves the page on its way alone.
    if (isMenu(command)) {
        leaveMenuRead(context);
        reads.serving = command;
        return true;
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
    if (reads.menu.pending != 0) {
        CLOG_DEBUG(logTarget, QStringLiteral("given up"), {"command", reads.menu.command->describe()});
        leaveMenuRead(context);
        return true;
    }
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
    hideBusy(context, reads.busyShown);
    leaveMenuRead(context);
}

UserRead::UserRead(AppContextPtr context, std::function<void(AppContext &)> whenSlow, std::chrono::milliseconds quiet)
    : m_context(std::move(context))
{
    UserReads &reads = m_context->userReads;
    // One read per command: a second read of the same command is a step of the first.
    if (!reads.serving)
        return;
    const bool menu = isMenu(*reads.serving);
    quint64 &pending = menu ? reads.menu.pending : reads.pending;
    if (pending != 0)
        return;
    m_serial = ++reads.serial;
    pending = m_serial;
    if (menu) {
        reads.menu.command = reads.serving;
        reads.menu.place = placeNow(*m_context);
    } else {
        reads.command = reads.serving;
        reads.place = placeNow(*m_context);
    }
    if (!m_context->coreContext)
        return;
    QTimer::singleShot(
        quiet + m_context->timings.busyDelay, m_context->coreContext,
        [weak = std::weak_ptr<AppContext>(m_context), serial = m_serial, menu, whenSlow = std::move(whenSlow)] {
            const AppContextPtr context = weak.lock();
            if (!context)
                return;
            UserReads &reads = context->userReads;
            if ((menu ? reads.menu.pending : reads.pending) != serial)
                return;
            if (!std::exchange(menu ? reads.menu.busyShown : reads.busyShown, true))
                holdBusy(*context);
            if (whenSlow)
                whenSlow(*context);
        });
}

UserRead::~UserRead()
{
    if (m_serial == 0)
        return;
    UserReads &reads = m_context->userReads;
    if (reads.menu.pending == m_serial)
        leaveMenuRead(*m_context);
    else if (reads.pending == m_serial) {
        reads.pending = 0;
        reads.command.reset();
        hideBusy(*m_context, reads.busyShown);
    }
}

bool UserRead::wanted() const
{
    return readWanted(*m_context, m_serial);
}

bool readWanted(const AppContext &context, quint64 serial)
{
    const UserReads &reads = context.userReads;
    if (serial != 0 && reads.menu.pending == serial)
        return stillWhereMenuOpened(context, reads.menu);
    return serial == 0 || reads.pending == serial;
}

} // namespace corvale
