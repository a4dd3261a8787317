/*
 * Reads the player's service and share lists and shows them as report rows, falling back to the
 * browser when a first read gives nothing usable. After the network read, UserRead tells whether
 * the user still wants the result, and placeReport then checks the page or the selection before it
 * changes anything. Removing a share ends with a command that reads the list again in reload mode,
 * so the page is refreshed in place and not opened anew.
 */
#include "corvale/settings/report_tasks.h"

#include "corvale/core/command_under_way.h"
#include "corvale/core/failures.h"
#include "corvale/core/user_reads.h"
#include "corvale/settings/page_rules.h"
#include "log/log.h"

namespace corvale::settings {

namespace {

constexpr const char *logTarget = "corvale_gui";

// Shows a report for `player`: a fresh page in open mode, or the same kind of report of the
// same player read again in place. False when the page has moved on.
template <typename Report>
bool placeReport(AppContext &context, const PlayerAddress &player, std::optional<quint64> chosenEpoch, bool reload,
                 Report report)
{
    AppState &state = context.state;
    // A reload needs the same player and the same kind of report on the page. A services list
    // arriving while the shares are shown is dropped.
    if (reload) {
        auto *shown = state.page.as<PageKind::Report>();
        if (!shown || shown->player != player || !std::holds_alternative<Report>(shown->report))
            return false;
        shown->report = std::move(report);
    } else {
        if (!mayOpenFor(context, player, chosenEpoch))
            return false;
        state.setPage(PageKind::Report{player, std::move(report)});
    }
    // Texts typed on a settings page do not outlive the change to a report.
    state.typedSettings = TypedSettings{};
    context.publisher->publishNav(context);
    context.showPage();
    return true;
}

// A report page that could not be shown as rows opens in the browser, while it still may.
QCoro::Task<void> fallBackToBrowser(AppContextPtr context, PlayerAddress player, std::optional<quint64> chosenEpoch,
                                    QString link)
{
    // Checked here again because the user may have moved on during the read; a browser window
    // should not open for a page no longer asked for.
    if (mayOpenFor(*context, player, chosenEpoch))
        co_await openPlayerLinkInBrowser(std::move(context), player, std::move(link));
}

} // namespace

QCoro::Task<void> openPlayerLinkInBrowser(AppContextPtr context, PlayerAddress player, QString link)
{
    // The link is resolved against the player first, and an address pageUrl refuses never reaches
    // the browser.
    const auto url = bluos::pageUrl(player, link);
    if (!url) {
        CLOG_WARN(logTarget, QStringLiteral("refusing to open %1: %2").arg(link, url.error().text()),
                  {"id", player.toString()});
        context->toast(QStringLiteral("That page is not on this player"));
        co_return;
    }
    if (context->hooks.openInBrowser)
        co_await context->hooks.openInBrowser(context, url.value().toString(QUrl::FullyEncoded));
}

QCoro::Task<void> openServicesPage(AppContextPtr context, std::optional<quint64> chosenEpoch,
                                   bluos::PlayerClient client, bool reload, PlayerAddress player)
{
    // Created before the read and kept to the end of the coroutine, so that wanted() can tell
    // after the wait whether the user has gone elsewhere.
    const UserRead userRead(context);
    auto read = co_await client.getServicesPage();
    // Stopped, or the user has gone elsewhere meanwhile.
    if ((!read && read.error().interrupted()) || !userRead.wanted())
        co_return;
    // The list is placed only when it has entries. If placeReport refuses a filled list, the code
    // runs on to the end, where the filled list also keeps the browser closed.
    if (read && !read.value().isEmpty()
        && placeReport(*context, player, chosenEpoch, reload, PageKind::Report::MusicServices{read.value()}))
        co_return;
    if (!read)
        CLOG_DEBUG(logTarget, QStringLiteral("could not read the services page: %1").arg(read.error().text()),
                   {"id", player.toString()});
    // An empty list counts as unreadable: the player's own page may still show something.
    if (!reload && (!read || read.value().isEmpty()))
        co_await fallBackToBrowser(context, player, chosenEpoch, QStringLiteral("/services?noheader=1"));
}

QCoro::Task<void> openSharesPage(AppContextPtr context, std::optional<quint64> chosenEpoch, bluos::PlayerClient client,
                                 bool reload, PlayerAddress player)
{
    const UserRead userRead(context);
    auto read = co_await client.getSharesPage();
    if (!userRead.wanted())
        co_return;
    // An empty list of shares is shown as it is, unlike an empty services list, because the report
    // has a row past the shares that opens the player's own page.
    if (read) {
        bluos::ShareForm form = std::move(read).value();
        placeReport(*context, player, chosenEpoch, reload,
                    PageKind::Report::NetworkShares{std::move(form.checkboxes), std::move(form.action)});
        co_return;
    }
    if (read.error().interrupted())
        co_return;
    CLOG_DEBUG(logTarget, QStringLiteral("could not read the shares page: %1").arg(read.error().text()),
               {"id", player.toString()});
    // A failed reload leaves the list on screen alone; the browser is for a first opening.
    if (!reload)
        co_await fallBackToBrowser(context, player, chosenEpoch, QStringLiteral("/sharecfg?noheader=1"));
}

QCoro::Task<void> openReportPage(AppContextPtr context, LaneTurn turn, ReportAction::OpenPage open,
                                 PlayerAddress player)
{
    co_await waitForTurn(turn);
    // Goes back through the command loop, so the page is opened against the state as it is after
    // the wait.
    context->send(Command::OpenPlayerPage{open.title, open.path, player});
}

QCoro::Task<void> removeShare(AppContextPtr context, CommandUnderWay underWay, ReportAction::PostRemoval removal,
                              bluos::PlayerClient client, PlayerAddress player)
{
    co_await underWay.turn();
    const QString share = removal.share;
    QStringList shares{share};
    const auto removed = co_await client.removeShares(removal.formAction, std::move(shares));
    if (!removed) {
        if (!removed.error().interrupted()) {
            CLOG_WARN(logTarget, QStringLiteral("removing a share failed: %1").arg(removed.error().text()),
                      {"id", player.toString()});
            reportFailureAs(context, player, QStringLiteral("could not remove %1").arg(share), removed.error());
        }
        co_return;
    }
    context->toast(QStringLiteral("Share removed"));
    // The reload flag makes this a refresh: if the user has left the shares page meanwhile,
    // nothing opens.
    context->send(Command::OpenSharesPage{player, true});
}

} // namespace corvale::settings
