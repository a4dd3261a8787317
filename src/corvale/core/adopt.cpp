#include "corvale/core/client_address.h"
#include "corvale/core/player_table.h"
#include "corvale/core/polls.h"
#include "log/log.h"

namespace corvale {

bool adoptPlayer(AppContextPtr context, const PlayerAddress &address, const std::optional<QString> &name,
                 const std::optional<QString> &mac, bool macFromAnnouncement)
{
    if (auto *known = findPlayer(*context, address)) {
        if (!known->card.answering)
            known->pollControl->wakeSignal->raise();
        return false;
    }
    PlayerRecord record;
    record.client = bluos::PlayerClient(toClientAddress(address), context->http);
    record.card.addressText = address.toString();
    record.card.playerName = name.value_or(QString::fromLatin1(defaultPlayerName));
    record.mac = mac;
    record.macFromAnnouncement = mac && macFromAnnouncement;
    context->players.emplace(address, std::move(record));
    CLOG_DEBUG("corvale_gui", QStringLiteral("adopted a player"), {"id", address.toString()});
    statusPoll(context, address);
    return true;
}

bool retirePlayer(AppContext &context, const PlayerAddress &address)
{
    const auto found = context.players.find(address);
    if (found == context.players.end())
        return false;
    const auto control = found->second.pollControl;
    context.players.erase(found);
    control->retire();
    return true;
}

} // namespace corvale
