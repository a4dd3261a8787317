#include "corvale/firmware/help_items.h"

#include "corvale/core/failures.h"
#include "corvale/core/player_table.h"
#include "corvale/core/user_reads.h"
#include "corvale/firmware/firmware_query.h"
#include "corvale/publish/help.h"

namespace corvale::firmware {

namespace {

const QString upgradeCheckTitle = QStringLiteral("Upgrade Check");

// What a line of the page says of a question the player did not answer, in plain words.
QString couldNotAsk(const AppContext &context, const PlayerAddress &player, const bluos::ClientError &error)
{
    return QStringLiteral("could not ask: %1").arg(failureCause(noticeName(context, player), error));
}

// Where a details page goes: in place of the page shown, while the player chosen at the command
// still is; or, for a page read again, only over the page of that serial while it is shown.
struct DetailsPlace {
    quint64 epoch = 0;
    std::optional<quint64> overPage;
};

// Shows a details page reached from the help page; false when the choice or the page shown
// has changed since.
bool showDetails(AppContext &context, const DetailsPlace &place, QString title, QList<bluos::DetailLine> lines,
                 std::optional<PlayerAddress> player)
{
    if (context.selectionEpoch != place.epoch || (place.overPage && context.state.pageSerial != *place.overPage))
        return false;
    context.state.setPage(
        PageKind::Details{std::move(title), std::move(lines), player, PageKind::Details::OpenedFrom::Help});
    context.showPage();
    return true;
}

QCoro::Task<void> openBrowser(AppContextPtr context, QString link)
{
    if (context->hooks.openInBrowser)
        co_await context->hooks.openInBrowser(context, std::move(link));
}

// `installed`: the version the player has just reported; none: the one the table holds.
QCoro::Task<void> upgradeCheck(AppContextPtr context, bluos::PlayerClient client, PlayerAddress chosen,
                               DetailsPlace place, std::optional<QString> installed)
{
    // Given up or left between its two requests, the check sends the second no more.
    const UserRead userRead(context);
    const auto page = co_await client.getUpgradePage();
    if (!userRead.wanted())
        co_return;
    const auto answer = co_await askAboutFirmware(context, chosen);
    if (!userRead.wanted())
        co_return;
    AppContext &ctx = *context;
    QList<bluos::DetailLine> lines;
    const auto line = [&lines](const char *label, const QString &value) {
        lines.append(bluos::DetailLine{QString::fromLatin1(label), value});
    };
    if (!page)
        line("Status", couldNotAsk(ctx, chosen, page.error()));
    else
        line("Status", page.value().paragraph.value_or(QStringLiteral("The player did not answer clearly")));
    if (!installed)
        installed = installedVersion(ctx, chosen);
    if (installed)
        line("Installed", *installed);
    std::optional<PlayerAddress> offerFor;
    if (!answer) {
        line("Update", couldNotAsk(ctx, chosen, answer.error()));
    } else {
        const bluos::UpgradeCheck &check = answer.value().check;
        if (check.version)
            line("New version", *check.version);
        if (check.inProgress)
            line("Installing", QStringLiteral("An upgrade is running on this player now"));
        else if (!check.available)
            line("Update", QStringLiteral("The player is up to date"));
        else
            offerFor = chosen;
    }
    showDetails(ctx, place, upgradeCheckTitle, std::move(lines), offerFor);
}

QCoro::Task<void> diagnostics(AppContextPtr context, bluos::PlayerClient client, quint64 epoch)
{
    const UserRead userRead(context);
    const auto read = co_await client.getDiagnostics();
    if (!userRead.wanted())
        co_return;
    if (read && !read.value().isEmpty()) {
        showDetails(*context, DetailsPlace{epoch, std::nullopt}, QStringLiteral("Diagnostics"), read.value(),
                    std::nullopt);
        co_return;
    }
    // The player's own page may still show what could not be read here.
    if (context->selectionEpoch == epoch)
        co_await openBrowser(context, client.absoluteLink(QStringLiteral("/redirectToCp?href=/diagnostics")));
}

} // namespace

QCoro::Task<void> runHelpItem(AppContextPtr context, std::optional<bluos::PlayerClient> client, quint64 entry,
                              std::optional<PlayerAddress> chosen, quint64 epoch)
{
    if (entry == 0) {
        co_await openBrowser(std::move(context), helpWebsiteUrl().toString(QUrl::FullyEncoded));
        co_return;
    }
    if (!client || !chosen)
        co_return;
    if (entry == 1) {
        // Named, not braced inside the co_await: GCC 12 mishandles such temporaries.
        const DetailsPlace place{epoch, std::nullopt};
        const std::optional<QString> installed;
        co_await upgradeCheck(std::move(context), *client, *chosen, place, installed);
    } else if (entry == 2) {
        co_await diagnostics(std::move(context), *client, epoch);
    }
}

QCoro::Task<void> readShownPageAfterUpdate(AppContextPtr context, PlayerAddress player, bluos::PlayerClient client,
                                           std::optional<QString> reported)
{
    AppContext &ctx = *context;
    const std::optional<SelectedPlayer> chosen = selectedPlayer(ctx);
    const PageKind &page = ctx.state.page;
    const auto *details = page.as<PageKind::Details>();
    if (chosen && chosen->address == player && details && details->title == upgradeCheckTitle
        && details->openedFrom == PageKind::Details::OpenedFrom::Help) {
        const DetailsPlace place{chosen->epoch, ctx.state.pageSerial};
        co_await upgradeCheck(context, client, player, place, reported);
        co_return;
    }
    if (const auto *settings = page.as<PageKind::Settings>();
        settings && settings->player == player && !settings->subPages.empty()) {
        ctx.send(Command::OpenSettings{settings->subPages.back().title, SettingsOpen::Reload{player}});
        co_return;
    }
    // The help page's version line and the like are built from the table.
    ctx.showPage();
}

} // namespace corvale::firmware
