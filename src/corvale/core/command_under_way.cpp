#include "corvale/core/command_under_way.h"

#include "corvale/core/app_context.h"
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
    using T = UnderWayTarget;
    Publisher &publisher = *context.publisher;
    const bool chosen = isSelected(context, player);
    if (target.is<T::Volume>() || target.is<T::Mute>() || target.is<T::Playing>() || target.is<T::Grouping>())
        publisher.publishPlayers(context);
    if (chosen && (target.is<T::Shuffle>() || target.is<T::Repeat>() || target.is<T::Position>()))
        publisher.publishNowPlaying(context);
    if (chosen && (target.is<T::Queue>() || target.is<T::SavedPlaylist>()))
        publisher.publishQueue(context);
    const bool onPage = target.is<T::Setting>() || target.is<T::AlarmSwitch>() || target.is<T::AlarmEditor>()
        || target.is<T::Form>() || target.is<T::ShareRemoval>() || target.is<T::Firmware>();
    // A details page belongs to no player, but the one about this player shows its update starting.
    const auto *details = context.state.page.as<PageKind::Details>();
    const bool pageOfPlayer = context.state.page.owner() == player || (details && details->player == player);
    if (onPage && pageOfPlayer)
        publisher.publishPage(context);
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

bool reportShows(const AppContext &context, const PlayerAddress &player, const PlayerRecord &record,
                 const UnderWayCommand &command, UnderWayReport report)
{
    if (reportOf(command.target) != report)
        return false;
    if (report == UnderWayReport::Status)
        return record.lastStatus && statusShows(command, *record.lastStatus);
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

CommandUnderWay::CommandUnderWay(AppContextPtr context, PlayerAddress player, UnderWayTarget target,
                                 UnderWayIntent intent)
    : m_context(std::move(context)), m_player(player), m_target(std::move(target))
{
    PlayerUnderWay *record = underWayOf(*m_context, m_player);
    if (!record)
        return;
    // Only the newest of the commands waiting for their turn is sent; the window goes on showing
    // that it works for the one that takes their place.
    bool working = false;
    if (newestWins(m_target))
        record->commands.removeIf([&](const UnderWayCommand &command) {
            const bool replaced = command.target == m_target && command.stage == UnderWayCommand::Stage::Waiting;
            working = working || (replaced && command.working);
            return replaced;
        });
    m_serial = ++record->lastSerial;
    record->commands.append(
        UnderWayCommand{m_serial, m_target, std::move(intent), UnderWayCommand::Stage::Waiting, working});
    CLOG_DEBUG(logTarget, QStringLiteral("under way"), {"id", m_player.toString()}, {"target", targetText(m_target)},
               {"serial", qint64(m_serial)});
    showUnderWay(*m_context, m_player, m_target);
    if (!m_context->coreContext)
        return;
    QTimer::singleShot(m_context->timings.busyDelay, m_context->coreContext,
                       [weak = std::weak_ptr<AppContext>(m_context), player = m_player, serial = m_serial] {
                           const AppContextPtr context = weak.lock();
                           PlayerUnderWay *record = context ? underWayOf(*context, player) : nullptr;
                           UnderWayCommand *command = record ? record->find(serial) : nullptr;
                           if (!command)
                               return;
                           command->working = true;
                           refreshWorking(*context);
                       });
}

CommandUnderWay::CommandUnderWay(CommandUnderWay &&other) noexcept
    : m_context(std::move(other.m_context)), m_player(other.m_player), m_target(std::move(other.m_target)),
      m_serial(std::exchange(other.m_serial, 0)), m_handedOver(other.m_handedOver)
{}

CommandUnderWay::~CommandUnderWay()
{
    if (!m_handedOver)
        end();
}

UnderWayCommand *CommandUnderWay::command() const
{
    PlayerUnderWay *record = m_serial != 0 ? underWayOf(*m_context, m_player) : nullptr;
    return record ? record->find(m_serial) : nullptr;
}

bool CommandUnderWay::current() const
{
    return command() != nullptr;
}

void CommandUnderWay::sent()
{
    if (UnderWayCommand *entry = command())
        entry->stage = UnderWayCommand::Stage::Sent;
}

void CommandUnderWay::answered()
{
    UnderWayCommand *entry = command();
    if (!entry || reportOf(m_target) == UnderWayReport::None) {
        end();
        return;
    }
    entry->stage = UnderWayCommand::Stage::Answered;
    // A report that came before the answer may show it done already: nothing then waits.
    const PlayerRecord *player = findPlayer(*m_context, m_player);
    if (player && reportShows(*m_context, m_player, *player, *entry, reportOf(m_target))) {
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

PlayerCard cardAsAsked(const PlayerRecord &record)
{
    using Target = UnderWayTarget;
    using Intent = UnderWayIntent;
    PlayerCard card = record.card;
    const PlayerUnderWay &underWay = record.underWay;
    if (const auto level = underWay.intended<Intent::Level>(Target::Volume{}))
        card.volume = level->level;
    if (const auto muted = underWay.intended<Intent::On>(Target::Mute{}))
        card.muted = muted->on;
    if (const auto playing = underWay.intended<Intent::On>(Target::Playing{}))
        card.playing = playing->on;
    return card;
}

bool repeatsUnderWay(const AppContext &context, const PlayerAddress &player, const UnderWayTarget &target)
{
    const PlayerUnderWay *record = underWayOf(context, player);
    if (!record || !record->has(target))
        return false;
    CLOG_DEBUG(logTarget, QStringLiteral("already under way, so nothing is sent"), {"id", player.toString()},
               {"target", targetText(target)});
    return true;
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
            return command.stage == UnderWayCommand::Stage::Answered
                && reportShows(context, address, record, command, report);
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
