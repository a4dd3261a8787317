#include "corvale/firmware/help_items.h"

#include "corvale/core/player_table.h"
#include "corvale/firmware/firmware_query.h"
#include "corvale/publish/help.h"

namespace corvale::firmware {

namespace {

QString couldNotAsk(const bluos::ClientError &error)
{
    return QStringLiteral("could not ask: %1").arg(error.text());
}

// Shows a details page reached from the help page, while the player chosen at the command
// still is; false when the choice has changed since.
bool showDetails(AppContext &context, quint64 epoch, QString title, QList<bluos::DetailLine> lines,
                 std::optional<PlayerAddress> player)
{
    if (context.selectionEpoch != epoch)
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

QCoro::Task<void> upgradeCheck(AppContextPtr context, bluos::PlayerClient client, PlayerAddress chosen, quint64 epoch)
{
    const auto page = co_await client.getUpgradePage();
    const auto answer = co_await askAboutFirmware(context, chosen);
    AppContext &ctx = *context;
    QList<bluos::DetailLine> lines;
    const auto line = [&lines](const char *label, const QString &value) {
        lines.append(bluos::DetailLine{QString::fromLatin1(label), value});
    };
    if (!page)
        line("Status", couldNotAsk(page.error()));
    else
        line("Status", page.value().paragraph.value_or(QStringLiteral("The player did not answer clearly")));
    if (const auto installed = installedVersion(ctx, chosen))
        line("Installed", *installed);
    std::optional<PlayerAddress> offerFor;
    if (!answer) {
        line("Update", couldNotAsk(answer.error()));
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
    showDetails(ctx, epoch, QStringLiteral("Upgrade Check"), std::move(lines), offerFor);
}

QCoro::Task<void> diagnostics(AppContextPtr context, bluos::PlayerClient client, quint64 epoch)
{
    const auto read = co_await client.getDiagnostics();
    if (read && !read.value().isEmpty()) {
        showDetails(*context, epoch, QStringLiteral("Diagnostics"), read.value(), std::nullopt);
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
    if (entry == 1)
        co_await upgradeCheck(std::move(context), *client, *chosen, epoch);
    else if (entry == 2)
        co_await diagnostics(std::move(context), *client, epoch);
}

} // namespace corvale::firmware
