/*
 * Sends play requests and preset changes to a player and reports the outcome as a toast, a
 * question or a refreshed page. The arms called by the command loop check the page and the player
 * first and then start a coroutine that does the network part. Play requests pass through askFor,
 * which may decline them, while preset changes are sent directly. A new preset order is worked out
 * from the page before that page is replaced.
 */
#include "corvale/settings/presets.h"

#include "bluos/documents/screen_reader.h"
#include "corvale/browse/menus.h"
#include "corvale/browse/screen_tasks.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/failures.h"
#include "corvale/core/player_table.h"

#include <algorithm>

namespace corvale {

namespace {

// Plays a stream address and reads the reply as a possible dialog. The reply has three outcomes:
// unreadable, a question for the user, or no dialog, which counts as playing. A station without a
// name is announced by its address.
QCoro::Task<void> playPreset(bluos::PlayerClient client, AppContextPtr context, QString name, QString url,
                             PlayerAddress chosen, quint64 epoch)
{
    // A stream played changes what plays, not the queue.
    AskedCommand asked = askFor(context, chosen, UnderWayTarget::Track{});
    if (!asked)
        co_return;
    CommandUnderWay underWay = asked.take();
    const auto reply = co_await client.playUrl(url);
    // Marked as answered as soon as the player has replied, even if the reply then turns out to be
    // unreadable or a question.
    if (reply)
        underWay.answered();
    if (!reply) {
        reportFailureAs(context, chosen, QStringLiteral("could not play it"), reply.error());
        co_return;
    }
    const auto dialog = bluos::readDialog(reply.value());
    if (!dialog) {
        context->toast(QStringLiteral("could not play it: %1 sent a reply that could not be read")
                           .arg(noticeName(*context, chosen)));
        co_return;
    }
    if (dialog.value())
        askQuestion(*context, chosen, epoch, questionOf(*dialog.value()));
    else
        context->toast(QStringLiteral("Playing %1").arg(name.isEmpty() ? url : name));
}

QCoro::Task<void> reorderPresets(bluos::PlayerClient client, AppContextPtr context, quint32 prid,
                                 QList<PresetMove> moves)
{
    // With no moves nothing is sent, but the user still gets the notice and the refreshed page, as
    // after a real change.
    if (!moves.isEmpty()) {
        const auto sent = co_await client.postPresetOrder(prid, std::move(moves));
        if (!sent) {
            reportFailureAs(context, client.address(), QStringLiteral("could not reorder them"), sent.error());
            co_return;
        }
    }
    context->toast(QStringLiteral("Presets reordered"));
    co_await browse::refreshCurrentPage(context);
}

// A preset's number as the page keeps it: an optional "+" and decimal digits.
std::optional<quint32> presetNumber(QStringView key)
{
    if (key.startsWith(u'+'))
        key = key.mid(1);
    // The digits are checked first because toUInt alone would accept surrounding spaces. "+12"
    // gives 12, while "", "+" and "12a" give none.
    if (key.isEmpty() || !std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Digits alone can still be too large: "4294967296" does not fit 32 bits, so ok turns false
    // and the result is none.
    bool ok = false;
    const quint32 number = key.toUInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

void playStation(const AppContextPtr &context, quint64 row)
{
    const auto *page = context->state.page.as<PageKind::Stations>();
    if (!page || row >= quint64(page->stations.size()))
        return;
    const CustomStation station = page->stations.at(qsizetype(row));
    const std::optional<SelectedPlayer> chosen = selectedPlayer(*context);
    if (!chosen) {
        context->toast(QStringLiteral("No player is selected"));
        return;
    }
    auto client = playerClient(*context, chosen->address);
    if (!client)
        return;
    // The task is started and not awaited. A QCoro task runs at once and goes on when its handle
    // is dropped, so its parameters are values and not references into the page.
    playPreset(std::move(*client), context, station.name, station.url, chosen->address, chosen->epoch);
}

// Fetches an action's address and asks the question the reply may carry. Unlike playPreset it says
// nothing on plain success.
QCoro::Task<void> playItem(AppContextPtr context, bluos::PlayerClient client, QString url, PlayerAddress chosen,
                           quint64 epoch)
{
    AskedCommand asked = askFor(context, chosen, UnderWayTarget::Track{});
    if (!asked)
        co_return;
    CommandUnderWay underWay = asked.take();
    const auto reply = co_await client.getActionReply(std::move(url));
    if (reply)
        underWay.answered();
    if (!reply) {
        reportFailureAs(context, chosen, QStringLiteral("could not do that"), reply.error());
        co_return;
    }
    if (reply.value())
        askQuestion(*context, chosen, epoch, questionOf(*reply.value()));
}

// Renames by storing the whole preset again under its number, with the new name and the old source
// and image. Without a source there is nothing to store, so the rename is refused before a request
// is made.
QCoro::Task<void> setPreset(AppContextPtr context, bluos::PlayerClient client, PresetEdit preset, QString name)
{
    if (!preset.plays) {
        context->toast(
            QStringLiteral("could not rename it: %1").arg(QStringLiteral("a preset needs something to play")));
        co_return;
    }
    // Named, not braced inside the co_await: GCC 12 destroys such a temporary twice.
    bluos::PresetInput item{std::move(name), preset.plays, preset.image};
    const auto stored = co_await client.storePreset(quint32(preset.number), std::move(item));
    if (!stored) {
        reportFailureAs(context, client.address(), QStringLiteral("could not rename it"), stored.error());
        co_return;
    }
    context->toast(QStringLiteral("Preset renamed"));
    co_await browse::refreshCurrentPage(context);
}

// For the order 7, 2, 4, 9 the slots are 2, 4, 7, 9, so the moves are 7 to 2, 2 to 4 and 4 to 7,
// and 9 stays. Gaps in the numbering are kept, as no new number is made up.
QList<PresetMove> presetMoves(const QList<quint32> &order)
{
    QList<quint32> places = order;
    std::sort(places.begin(), places.end());
    QList<PresetMove> moves;
    for (qsizetype k = 0; k < order.size(); ++k) {
        if (order.at(k) != places.at(k))
            moves.append({order.at(k), places.at(k)});
    }
    return moves;
}

void savePresetOrder(const AppContextPtr &context, const PageKind::Customise &page)
{
    const QString unclear = QStringLiteral("Could not work out the new order");
    QList<quint32> order;
    // One unreadable key gives up the whole order, since leaving an entry out would shift the
    // slots of the others.
    for (const CustomiseEntry &entry : page.entries) {
        const std::optional<quint32> number = presetNumber(entry.key);
        if (!number) {
            context->toast(unclear);
            return;
        }
        order.append(*number);
    }
    auto client = page.player ? playerClient(*context, *page.player) : std::nullopt;
    if (!client) {
        context->toast(unclear);
        return;
    }
    // The list id and the moves are taken before setPage, because the page passed in may be the
    // very one that call replaces.
    const quint32 prid = quint32(page.presetList);
    QList<PresetMove> moves = presetMoves(order);
    context->state.setPage(PageKind::Browse{});
    context->showPage();
    reorderPresets(std::move(*client), context, prid, std::move(moves));
}

} // namespace corvale
