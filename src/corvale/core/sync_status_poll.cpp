#include "corvale/core/command_under_way.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"

namespace corvale {

QCoro::Task<std::optional<bluos::SyncStatus>> syncStatusPoll(AppContextPtr context, bluos::PlayerClient client,
                                                             PlayerAddress address)
{
    const auto text = co_await client.getText(QStringLiteral("/SyncStatus"), {}, context->timings.syncStatusTimeout);
    if (!text)
        co_return std::nullopt;
    auto document = readSyncStatusDocument(text.value(), nullptr);
    if (!document)
        co_return std::nullopt;
    const std::optional<QString> mac = document->mac ? parseMac(*document->mac) : std::nullopt;

    // Everything below runs without a wait, so the player cannot be forgotten half-way: a
    // player forgotten while the request ran is simply not found here.
    AppContext &ctx = *context;
    auto *record = findPlayer(ctx, address);
    if (!record)
        co_return std::nullopt;

    // A document older than the stamp the record already matches must not replace it.
    const auto stamp = record->syncStamp();
    const bool stale = record->lastStatus && record->lastStatus->syncStat && stamp
        && *record->lastStatus->syncStat == *stamp && document->etag != *stamp;
    // The popup shows every player's grouping: a new one is published even when the card's own
    // fields stay as they are.
    const bool regrouped = !stale && storeSyncStatus(*record, *document);
    if (!record->mac || record->macFromAnnouncement) {
        record->mac = mac;
        record->macFromAnnouncement = false;
    }

    if (ctx.firmwareProbed.insert(address).second && ctx.hooks.firmwareProbe)
        ctx.hooks.firmwareProbe(context, address);

    if (const auto announced = ctx.announcedMacs.find(address);
        mac && announced != ctx.announcedMacs.end() && announced->second.mac == mac) {
        const auto earlier = announced->second.earlier;
        ctx.announcedMacs.erase(announced);
        if (earlier && ctx.hooks.rememberPlayerAddress)
            ctx.hooks.rememberPlayerAddress(context, *earlier, address);
    }

    const PlayerAddress &stored = address;
    bool changed = false;
    if (mac) {
        const auto before = ctx.knownPlayers.size();
        ctx.knownPlayers.removeIf(
            [&](const KnownPlayer &entry) { return entry.mac == mac && !sameIp(entry.address, stored); });
        changed = ctx.knownPlayers.size() != before;
    }
    const Standing standing = record->typed ? Standing::Typed : record->chosen ? Standing::Chosen : Standing::Announced;
    changed = rememberAddress(ctx.knownPlayers, stored, standing) || changed;
    changed = updateKnownMac(ctx.knownPlayers, stored, mac) || changed;
    if (changed)
        ctx.saveKnownPlayers();

    // A grouping asked for that the players now show is done; the cards show the players' own.
    const bool groupingDone = playerReported(ctx, address, UnderWayReport::SyncStatus);
    setCardIdentity(ctx, address, document->name, document->modelName.value_or(document->model),
                    regrouped || groupingDone);
    co_return document;
}

} // namespace corvale
