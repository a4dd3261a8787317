#include "corvale/core/command_under_way.h"

#include "corvale/core/app_context.h"
#include "corvale/core/failures.h"
#include "corvale/core/grouping.h"
#include "corvale/core/player_table.h"
#include "log/log.h"

#include <QTimer>

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// The views that show the target's intent are published again.
void showUnderWay(AppContext &context, const PlayerAddress &player, const UnderWayTarget &target)
{
    Publisher &publisher = *context.publisher;
    const bool chosen = isSelected(context, player);
    switch (ruleOf(target).view) {
    case UnderWayView::None:
        break;
    case UnderWayView::Players:
        publisher.publishPlayers(context);
        break;
    case UnderWayView::NowPlaying:
        if (chosen)
            publisher.publishNowPlaying(context);
        break;
    case UnderWayView::Queue:
        if (chosen)
            publisher.publishQueue(context);
        break;
    case UnderWayView::Page: {
        // A details page belongs to no player, but the one about this player shows its update
        // starting.
        const auto *details = context.state.page.as<PageKind::Details>();
        if (context.state.page.owner() == player || (details && details->player == player))
            publisher.publishPage(context);
        break;
    }
    }
}

// Whether the member is in the leader's group as the players' last sync statuses say.
bool groupedNow(const AppContext &context, const PlayerAddress &leader, const PlayerAddress &member)
{
    const PlayerRecord *leaderRecord = findPlayer(context, leader);
    const PlayerRecord *memberRecord = findPlayer(context, member);
    if (!leaderRecord || !memberRecord)
        return false;
    PlayerCard card = memberRecord->card;
    groupRelation(card, member, *memberRecord, leader, leaderRecord);
    return card.grouped;
}

// Whether the report shows the command done. Before its answer has come, only a report that
// shows the command's own intent does: one that shows nothing of it may come from before the
// player took it.
bool reportShows(const AppContext &context, const PlayerAddress &player, const PlayerRecord &record,
                 const UnderWayCommand &command, UnderWayReport report)
{
    using Stage = UnderWayCommand::Stage;
    if (command.stage == Stage::Waiting || ruleOf(command.target).report != report)
        return false;
    if (report == UnderWayReport::Status)
        return record.lastStatus && statusShows(command, *record.lastStatus, command.stage != Stage::Answered);
    const auto *grouping = command.target.as<UnderWayTarget::Grouping>();
    const auto *on = command.intent.as<UnderWayIntent::On>();
    return grouping && on && groupedNow(context, player, grouping->member) == on->on;
}

// Takes the command out of the record; false when it was no longer there.
bool removeCommand(AppContext &context, const PlayerAddress &player, quint64 serial)
{
    PlayerUnderWay *record = underWayOf(context, player);
    if (!record)
        return false;
    const qsizetype removed =
        record->commands.removeIf([serial](const UnderWayCommand &command) { return command.serial == serial; });
    if (removed == 0)
        return false;
    refreshWorking(context);
    return true;
}

// Ends a command still in the record and shows what the player holds again.
void endCommand(AppContext &context, const PlayerAddress &player, const UnderWayTarget &target, quint64 serial)
{
    if (removeCommand(context, player, serial))
        showUnderWay(context, player, target);
}

// The reason a press aimed at `target` sends nothing now, by the target's rule.
std::optional<NotSent> judge(const PlayerUnderWay *record, const UnderWayTarget &target, const UnderWayIntent &intent)
{
    if (!record)
        return NotSent::PlayerGone;
    switch (ruleOf(target).press) {
    case PressRule::EachSends:
    case PressRule::NewestWins:
        return std::nullopt;
    case PressRule::RepeatRefused:
        return record->has(target) ? std::optional(NotSent::Repeat) : std::nullopt;
    case PressRule::AfterQueueChanges: {
        // Every song is shown going already: a second clear would only repeat the first.
        const auto *change = intent.as<UnderWayIntent::QueueChange>();
        return change && change->clears && record->clearsQueue() ? std::optional(NotSent::Repeat) : std::nullopt;
    }
    }
    return std::nullopt;
}

QString reasonText(NotSent reason)
{
    return reason == NotSent::Repeat ? QStringLiteral("already under way, so nothing is sent")
                                     : QStringLiteral("not a known player, so nothing is sent");
}

// The lane turn the command's request is to wait for, taken now: in the order the user asked.
std::optional<LaneTurn> laneTurnOf(AppContext &context, const PlayerAddress &player, PlayerUnderWay &record,
                                   const UnderWayTarget &target)
{
    const UnderWayRule rule = ruleOf(target);
    switch (rule.lane) {
    case UnderWayLane::OwnKind:
        return record.kindLanes[target.index()].takeTurn();
    case UnderWayLane::Player:
        return playerLane(context, player).takeTurn();
    case UnderWayLane::None:
        // A song of the queue played waits for the queue's changes under way, and for the read
        // of the places a change left unknown.
        if (rule.press == PressRule::AfterQueueChanges && (record.changesQueue() || record.queueUnread))
            return playerLane(context, player).takeTurn();
        return std::nullopt;
    }
    return std::nullopt;
}

QCoro::Task<void> waitForTurnOf(AppContextPtr context, PlayerAddress player, quint64 serial,
                                std::shared_ptr<UnderWayShare> share)
{
    if (share && share->turn)
        co_await waitForTurn(*share->turn);
    PlayerUnderWay *record = underWayOf(*context, player);
    if (UnderWayCommand *command = record ? record->find(serial) : nullptr;
        command && command->stage == UnderWayCommand::Stage::Waiting)
        command->stage = UnderWayCommand::Stage::Sent;
}

void startBusyDelay(const AppContextPtr &context, const PlayerAddress &player, quint64 serial)
{
    if (!context->coreContext)
        return;
    QTimer::singleShot(context->timings.busyDelay, context->coreContext,
                       [weak = std::weak_ptr<AppContext>(context), player, serial] {
                           const AppContextPtr context = weak.lock();
                           PlayerUnderWay *record = context ? underWayOf(*context, player) : nullptr;
                           UnderWayCommand *command = record ? record->find(serial) : nullptr;
                           if (!command)
                               return;
                           command->working = true;
                           refreshWorking(*context);
                       });
}
} // namespace

PlayerUnderWay *underWayOf(AppContext &context, const PlayerAddress &player)
{
    PlayerRecord *record = findPlayer(context, player);
    return record ? &record->underWay : nullptr;
}

const PlayerUnderWay *underWayOf(const AppContext &context, const PlayerAddress &player)
{
    const PlayerRecord *record = findPlayer(context, player);
    return record ? &record->underWay : nullptr;
}

std::optional<NotSent> wouldNotSend(const AppContext &context, const PlayerAddress &player,
                                    const UnderWayTarget &target, const UnderWayIntent &intent)
{
    return judge(underWayOf(context, player), target, intent);
}

AskedCommand askForCommand(AppContextPtr context, PlayerAddress player, UnderWayTarget target, UnderWayIntent intent)
{
    AskedCommand asked;
    PlayerUnderWay *record = underWayOf(*context, player);
    if (const std::optional<NotSent> refused = judge(record, target, intent)) {
        CLOG_DEBUG(logTarget, reasonText(*refused), {"id", player.toString()}, {"target", targetText(target)});
        asked.m_reason = *refused;
        return asked;
    }
    // Only the newest of the commands waiting for their turn is sent; the window goes on showing
    // that it works for the one that takes their place.
    bool working = false;
    if (ruleOf(target).press == PressRule::NewestWins)
        record->commands.removeIf([&](const UnderWayCommand &command) {
            const bool replaced = command.target == target && command.stage == UnderWayCommand::Stage::Waiting;
            working = working || (replaced && command.working);
            return replaced;
        });
    UnderWayCommand entry{++context->lastCommandSerial, target, std::move(intent), UnderWayCommand::Stage::Waiting,
                          working};
    entry.share->turn = laneTurnOf(*context, player, *record, target);
    if (!entry.share->turn)
        entry.stage = UnderWayCommand::Stage::Sent;
    const quint64 serial = entry.serial;
    std::shared_ptr<UnderWayShare> share = entry.share;
    record->commands.append(std::move(entry));
    CLOG_DEBUG(logTarget, QStringLiteral("under way"), {"id", player.toString()}, {"target", targetText(target)},
               {"serial", qint64(serial)});
    showUnderWay(*context, player, target);
    startBusyDelay(context, player, serial);
    asked.m_command.emplace(CommandUnderWay(context, player, std::move(target), serial, std::move(share)));
    return asked;
}

CommandUnderWay::CommandUnderWay(AppContextPtr context, PlayerAddress player, UnderWayTarget target, quint64 serial,
                                 std::shared_ptr<UnderWayShare> share)
    : m_context(std::move(context)), m_player(player), m_target(std::move(target)), m_serial(serial),
      m_share(std::move(share))
{}

CommandUnderWay::CommandUnderWay(CommandUnderWay &&other) noexcept
    : m_context(std::move(other.m_context)), m_player(other.m_player), m_target(std::move(other.m_target)),
      m_serial(std::exchange(other.m_serial, 0)), m_share(std::move(other.m_share)), m_handedOver(other.m_handedOver)
{}

CommandUnderWay::~CommandUnderWay()
{
    if (!m_handedOver)
        end();
    // The task is done with its lane: the next command on it may go.
    if (m_share)
        m_share->turn.reset();
}

UnderWayCommand *CommandUnderWay::command() const
{
    PlayerUnderWay *record = m_serial != 0 ? underWayOf(*m_context, m_player) : nullptr;
    return record ? record->find(m_serial) : nullptr;
}

QCoro::Task<void> CommandUnderWay::turn()
{
    return waitForTurnOf(m_context, m_player, m_serial, m_share);
}

bool CommandUnderWay::current() const
{
    return command() != nullptr;
}

bool CommandUnderWay::shownDone() const
{
    return m_share && m_share->shownDone;
}

void CommandUnderWay::answered()
{
    UnderWayCommand *entry = command();
    const UnderWayReport report = ruleOf(m_target).report;
    if (!entry || report == UnderWayReport::None) {
        end();
        return;
    }
    entry->stage = UnderWayCommand::Stage::Answered;
    // A report that came before the answer may show it done already: nothing then waits.
    const PlayerRecord *player = findPlayer(*m_context, m_player);
    if (player && reportShows(*m_context, m_player, *player, *entry, report)) {
        end();
        return;
    }
    m_handedOver = true;
    refreshWorking(*m_context);
    if (!m_context->coreContext)
        return;
    QTimer::singleShot(
        m_context->timings.reportSettle, m_context->coreContext,
        [weak = std::weak_ptr<AppContext>(m_context), player = m_player, target = m_target, serial = m_serial] {
            if (const AppContextPtr context = weak.lock()) {
                if (removeCommand(*context, player, serial)) {
                    CLOG_DEBUG(logTarget, QStringLiteral("no report showed it; the player's wins"),
                               {"id", player.toString()}, {"target", targetText(target)});
                    showUnderWay(*context, player, target);
                }
            }
        });
}

void CommandUnderWay::readingBack()
{
    if (UnderWayCommand *entry = command()) {
        entry->stage = UnderWayCommand::Stage::Answered;
        refreshWorking(*m_context);
    }
}

void CommandUnderWay::end()
{
    if (m_serial == 0 || m_handedOver)
        return;
    endCommand(*m_context, m_player, m_target, std::exchange(m_serial, 0));
}

bool CommandUnderWay::failed(const QString &what, const bluos::ClientError &error)
{
    const bool news = !shownDone() && current();
    if (news)
        reportFailure(m_context, m_player, what, error);
    end();
    return news;
}

PlayerCard cardAsAsked(const PlayerRecord &record)
{
    using Target = UnderWayTarget;
    PlayerCard card = record.card;
    const PlayerUnderWay &underWay = record.underWay;
    if (const auto level = underWay.intended(Target::Volume{}))
        card.volume = level->level;
    if (const auto muted = underWay.intended(Target::Mute{}))
        card.muted = muted->on;
    if (const auto playing = underWay.intended(Target::Playing{}))
        card.playing = playing->on;
    return card;
}

bool playerReported(AppContext &context, const PlayerAddress &player, UnderWayReport report)
{
    bool endedAny = false;
    // A player's grouping shows in its own sync status and in its leader's: every leader's
    // grouping commands are judged by either.
    for (auto &[address, record] : context.players) {
        if (report == UnderWayReport::Status && address != player)
            continue;
        const qsizetype ended = record.underWay.commands.removeIf([&](const UnderWayCommand &command) {
            if (!reportShows(context, address, record, command, report))
                return false;
            // Done, though its answer may not have come: nothing waits behind it any more.
            command.share->shownDone = command.stage == UnderWayCommand::Stage::Sent;
            command.share->turn.reset();
            return true;
        });
        endedAny = endedAny || ended > 0;
    }
    if (endedAny)
        refreshWorking(context);
    return endedAny;
}

void refreshWorking(AppContext &context)
{
    // What the players have answered waits for no one.
    bool working = false;
    for (const auto &[address, record] : context.players)
        for (const UnderWayCommand &command : record.underWay.commands)
            working = working || (command.working && command.stage != UnderWayCommand::Stage::Answered);
    if (working != context.workingShown) {
        context.workingShown = working;
        context.publisher->setWorking(working);
    }
}

} // namespace corvale
