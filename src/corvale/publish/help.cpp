/*
 * Turns fixed texts, a player's sync status and a list of details lines into rows for two
 * settings-style pages. Both page builders go through one row factory, so each row comes out
 * enabled and takes its icon from the caller's source of drawings. Nothing is kept between calls:
 * a new status or a started update shows only when the rows are built again.
 */
#include "corvale/publish/help.h"

namespace corvale {

namespace {

// Product settings: where the program lives on the web and how it is licensed (as LICENSE says).
constexpr auto websiteUrl = "https://corvale.app";
// Written out apart from the address above, so a change of host has to be made in both.
constexpr auto websiteHost = "corvale.app";
constexpr auto copyrightLine = "© 2026 The Corvale developers · MIT License";

SettingItem row(qint32 id, const QString &label, const QString &detail, const QString &kind, quint8 icon,
                const IconUrl &icons)
{
    SettingItem r;
    r.rowId = id;
    r.label = label;
    r.detail = detail;
    r.kind = kind;
    setRowIcon(r, icon, icons);
    r.enabled = true;
    return r;
}

} // namespace

QUrl helpWebsiteUrl()
{
    return QUrl(QString::fromLatin1(websiteUrl));
}

QString helpWebsiteHost()
{
    return QString::fromLatin1(websiteHost);
}

QString helpCopyrightLine()
{
    // The line holds © and ·, two bytes each in UTF-8, which fromLatin1 would split into wrong
    // characters.
    return QString::fromUtf8(copyrightLine);
}

QString aboutVersionText(const bluos::SyncStatus *sync)
{
    if (!sync)
        return QStringLiteral("Corvale 0.3.0");
    const QString model = sync->modelName ? *sync->modelName : sync->model;
    // Both values go in through one arg call, which fills the markers in a single pass, so a model
    // name that itself contains "%2" stays as written.
    return QStringLiteral("Corvale 0.3.0 · %1 on BluOS %2").arg(model, sync->version.value_or(QStringLiteral("?")));
}

QList<SettingItem> helpRows(const bluos::SyncStatus *chosenSyncStatus, const IconUrl &icons)
{
    return {
        row(0, QStringLiteral("Corvale on the web"), helpWebsiteHost(), QStringLiteral("link"), 54, icons),
        row(1, QStringLiteral("Upgrade Check"), QStringLiteral("Check the player for new firmware"),
            QStringLiteral("link"), 56, icons),
        row(2, QStringLiteral("Diagnostics"), QStringLiteral("Addresses, uptime and library size"),
            QStringLiteral("link"), 25, icons),
        row(3, QStringLiteral("About"), aboutVersionText(chosenSyncStatus), QStringLiteral("none"), 25, icons),
        row(-1, helpCopyrightLine(),
            QStringLiteral("Not affiliated with, endorsed by, or supported by the maker of BluOS. BluOS and the names "
                           "of its products are their trademarks."),
            QStringLiteral("none"), 26, icons),
    };
}

QList<SettingItem> detailsRows(const QList<bluos::DetailLine> &lines, bool aboutChosenPlayer, const IconUrl &icons,
                               bool updateStarting)
{
    QList<SettingItem> rows;
    for (const bluos::DetailLine &line : lines)
        rows.append(row(-1, line.label, line.value, QStringLiteral("none"), 25, icons));
    // The install row comes last, and updateStarting has no effect on a page about another player.
    if (aboutChosenPlayer) {
        SettingItem install =
            row(installUpdateRowId, QStringLiteral("Install update"),
                QStringLiteral("Restarts the player. Takes a few minutes."), QStringLiteral("link"), 56, icons);
        // Asked for and not yet answered: it says so (a second press sends nothing).
        if (updateStarting)
            install.detail = QStringLiteral("Starting the update…");
        rows.append(std::move(install));
    }
    return rows;
}

} // namespace corvale
