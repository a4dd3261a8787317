#include "corvale/publish/help.h"

namespace corvale {

namespace {

// Product settings of this build: where the program lives on the web and how it is licensed.
const QString websiteHost = QStringLiteral("corvale.example");
const QString copyrightLine = QStringLiteral("© 2026 The Corvale authors · MIT License");

PageRow row(qint32 id, const QString &label, const QString &detail, const QString &kind, quint8 icon)
{
    PageRow r;
    r.id = id;
    r.label = label;
    r.detail = detail;
    r.kind = kind;
    r.icon = icon;
    r.enabled = true;
    return r;
}

} // namespace

QString aboutVersionText(const bluos::SyncStatus *sync)
{
    if (!sync)
        return QStringLiteral("Corvale 0.3.0");
    const QString model = sync->modelName ? *sync->modelName : sync->model;
    return QStringLiteral("Corvale 0.3.0 · %1 on BluOS %2").arg(model, sync->version.value_or(QStringLiteral("?")));
}

QList<PageRow> helpRows(const bluos::SyncStatus *chosenSyncStatus)
{
    return {
        row(0, QStringLiteral("Corvale on the web"), websiteHost, QStringLiteral("link"), 54),
        row(1, QStringLiteral("Upgrade Check"), QStringLiteral("Check the player for new firmware"), QStringLiteral("link"), 56),
        row(2, QStringLiteral("Diagnostics"), QStringLiteral("Addresses, uptime and library size"), QStringLiteral("link"), 25),
        row(3, QStringLiteral("About"), aboutVersionText(chosenSyncStatus), QStringLiteral("none"), 25),
        row(-1, copyrightLine,
            QStringLiteral("Not affiliated with, endorsed by, or supported by the maker of BluOS. BluOS and the names "
                           "of its products are their trademarks."),
            QStringLiteral("none"), 26),
    };
}

QList<PageRow> detailsRows(const QList<std::pair<QString, QString>> &lines, bool aboutChosenPlayer)
{
    QList<PageRow> rows;
    for (const auto &[label, value] : lines)
        rows.append(row(-1, label, value, QStringLiteral("none"), 25));
    if (aboutChosenPlayer)
        rows.append(row(installUpdateRowId, QStringLiteral("Install update"),
                        QStringLiteral("Restarts the player. Takes a few minutes."), QStringLiteral("link"), 56));
    return rows;
}

} // namespace corvale
