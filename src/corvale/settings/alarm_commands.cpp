// The alarms page: the list, the editor's draft and the picker of what an alarm plays. The
// draft changes only here, in command order, so edits need no request; switching, saving and
// deleting take a lane turn and go to a task.
#include "corvale/settings/alarm_commands.h"

#include "bluos/documents/replies.h"
#include "corvale/core/arms.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/player_table.h"
#include "corvale/settings/alarm_tasks.h"
#include "corvale/settings/arms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvale {

namespace {

// The play lengths the editor's first row offers; a later option plays until a stop time.
constexpr std::array<quint32, 6> playLengths{15, 30, 45, 60, 90, 120};

// The pointer leads into the state itself, so what is written through it changes the page shown;
// null while another page is up.
AlarmsPage *alarmsPage(AppState &state)
{
    auto *page = state.page.as<PageKind::Alarms>();
    return page ? &page->alarms : nullptr;
}

// Both parts are padded to two digits: 7 and 5 give "0705", the form in which a draft keeps its
// stop time.
QString fourDigits(int hour, int minute)
{
    return QStringLiteral("%1%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// A slider's volume as a whole number of the alarm's range of numbers.
quint32 sliderVolume(float value)
{
    // NaN has to be caught by name: each comparison with it is false, so it would slip past both
    // checks and reach a cast that is undefined for it.
    if (std::isnan(value) || value < 0)
        return 0;
    // Compared as doubles because a float cannot hold 4294967295 and rounds it up to 4294967296; a
    // value of just that size would then pass the check and overflow the cast.
    if (double(value) > double(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    // The fraction is cut off, so 37.9 gives 37. The limit of 100 is set later, in applyEdit.
    return quint32(value);
}

// Changes nothing itself: it turns a row of the open editor into a command, and reads the draft
// only to learn which way a switch would go.
std::optional<Command> editorRowCommand(const bluos::Alarm &draft, quint64 row,
                                        const std::optional<SettingInput> &input)
{
    switch (row) {
    case 9000:
        if (const auto *chosen = input ? input->as<SettingInput::Chosen>() : nullptr) {
            // The choices past the play lengths all mean a stop time: index 3 gives 60 minutes,
            // index 6 is past the six lengths and gives UseStopTime.
            if (chosen->index < playLengths.size())
                return Command::EditAlarm{AlarmEdit::SetDuration{playLengths.at(chosen->index)}};
            return Command::EditAlarm{AlarmEdit::UseStopTime{true}};
        }
        return std::nullopt;
    case 9001:
        if (const auto *slid = input ? input->as<SettingInput::Slid>() : nullptr)
            return Command::EditAlarm{AlarmEdit::SetVolume{sliderVolume(slid->value)}};
        return std::nullopt;
    case 9002:
    case 9003:
    case 9004:
        // A press on the row that brings no input does nothing here; the three switches answer
        // only to input of the Pressed kind.
        if (!input || !input->as<SettingInput::Pressed>())
            return std::nullopt;
        // The command carries the value wanted, not a request to toggle, so applying it twice
        // leaves the draft the same.
        if (row == 9002)
            return Command::EditAlarm{AlarmEdit::SetFadeIn{!draft.fadein}};
        if (row == 9003)
            return Command::EditAlarm{AlarmEdit::SetShuffle{!draft.shuffle}};
        return Command::EditAlarm{AlarmEdit::SetFallBack{!draft.useBackup}};
    case 9005:
        return Command::SaveAlarm{};
    case 9006:
        return Command::DeleteAlarm{};
    case 9008:
        return Command::LoadAlarmSources{};
    default:
        return std::nullopt;
    }
}

// A draft with `end` set plays until that time, one without it for `duration` minutes. The
// branches below keep to this; an edit of a kind not listed leaves the draft alone.
void applyEdit(bluos::Alarm &draft, const AlarmEdit &edit)
{
    using E = AlarmEdit;
    if (const auto *start = edit.as<E::SetStart>()) {
        draft.hour = start->hour;
        draft.minute = start->minute;
    } else if (const auto *stop = edit.as<E::SetStop>()) {
        draft.end = fourDigits(stop->hour, stop->minute);
    } else if (const auto *use = edit.as<E::UseStopTime>()) {
        if (use->on) {
            // The time is worked out from the draft before `end` is overwritten. `duration` is
            // left as it was, so switching the stop time off again brings the old length back.
            const auto [hour, minute] = alarmStopTime(draft);
            draft.end = fourDigits(hour, minute);
        } else {
            draft.end.reset();
        }
    } else if (const auto *day = edit.as<E::ToggleDay>()) {
        // A day number past the end of the list is ignored.
        if (day->day < draft.days.size())
            draft.days.at(day->day) = !draft.days.at(day->day);
    } else if (const auto *duration = edit.as<E::SetDuration>()) {
        // The stop time must go, or it would still stand beside the length just chosen.
        draft.end.reset();
        draft.duration = duration->minutes;
    } else if (const auto *volume = edit.as<E::SetVolume>()) {
        // sliderVolume can return far more than a volume may be; 250 becomes 100 here.
        draft.volume = std::min<quint32>(volume->volume, 100);
    } else if (const auto *fade = edit.as<E::SetFadeIn>()) {
        draft.fadein = fade->on;
    } else if (const auto *shuffle = edit.as<E::SetShuffle>()) {
        draft.shuffle = shuffle->on;
    } else if (const auto *fallBack = edit.as<E::SetFallBack>()) {
        draft.useBackup = fallBack->on;
    }
}

} // namespace

quint64 pickerSerial(const AlarmsPage &page)
{
    // Editors and picker levels draw their serials from one counter, alarmEditSerial, so a level's
    // serial never equals an editor's. A reply asked for from a view since left therefore finds
    // another serial here and is dropped.
    return page.sourceLevels.isEmpty() ? page.editSerial : page.sourceLevels.constLast().serial;
}

// The same row number means different things in the picker, the editor and the list, so the checks
// run from the topmost view down.
std::optional<Command> alarmRowCommand(const AppState &state, quint64 row, const std::optional<SettingInput> &input)
{
    const auto *page = state.page.as<PageKind::Alarms>();
    if (!page)
        return std::nullopt;
    const AlarmsPage &alarms = page->alarms;
    // The picker takes the row as an index into its top level and ignores the input;
    // chooseAlarmSource drops an index out of range.
    if (!alarms.sourceLevels.isEmpty())
        return Command::ChooseAlarmSource{row};
    if (alarms.editor)
        return editorRowCommand(*alarms.editor, row, input);
    if (row == 9009)
        return Command::NewAlarm{true};
    if (row == 9007)
        return Command::NewAlarm{false};
    if (row >= quint64(alarms.alarms.size()))
        return std::nullopt;
    const bluos::Alarm &alarm = alarms.alarms.at(qsizetype(row));
    // Row 0 pressed without input opens the first alarm in the editor; with Pressed input, from
    // its switch, it flips that alarm.
    if (!input || !input->as<SettingInput::Pressed>())
        return Command::OpenAlarmEditor{alarm.id};
    return Command::FlipAlarm{page->player, alarm.id};
}

// Does not show the page again: the caller does that when this returns true, after any changes of
// its own.
bool applyFreshAlarms(AppContext &context, const PlayerAddress &player, bluos::AlarmList fresh)
{
    auto *page = context.state.page.as<PageKind::Alarms>();
    if (!page || page->player != player)
        return false;
    if (const auto notice = reconcileAlarmEditor(page->alarms, fresh))
        context.toast(*notice);
    return true;
}

void openAlarms(const AppContextPtr &context, const PlayerAddress &player)
{
    // Taken before the read starts, so that the task can hand it to mayOpenFor once the answer is
    // in.
    const std::optional<quint64> epoch = chosenEpoch(*context, player);
    if (const auto client = playerClient(*context, player))
        settings::openAlarms(context, epoch, *client, player);
}

void flipAlarm(const AppContextPtr &context, const PlayerAddress &player, quint32 alarmId)
{
    const auto *page = chosenPlayersPage<PageKind::Alarms>(*context);
    if (!page || page->player != player)
        return;
    // Looked up by id, since a fresh list may have moved or removed the row since the press.
    const auto alarm = std::find_if(page->alarms.alarms.cbegin(), page->alarms.alarms.cend(),
                                    [alarmId](const bluos::Alarm &a) { return a.id == alarmId; });
    const auto client = playerClient(*context, player);
    if (alarm == page->alarms.alarms.cend() || !client)
        return;
    // A flip still on its way is what the switch is now: a second quick flip undoes it. The
    // flips are served in the order they were made, so each counts from the one before.
    const PlayerUnderWay *underWay = underWayOf(*context, player);
    const auto intended = underWay ? underWay->intended(UnderWayTarget::AlarmSwitch{alarmId}) : std::nullopt;
    // With the alarm on in the list, a first flip asks for off. A second one made before the
    // answer finds off intended and asks for on, though the list still says on.
    const bool enabled = intended ? intended->on : alarm->enable;
    if (AskedCommand asked =
            askFor(context, player, UnderWayTarget::AlarmSwitch{alarmId}, UnderWayIntent::On{!enabled}))
        settings::setAlarmEnabled(context, asked.take(), *client, player, alarmId, !enabled);
}

void openAlarmEditor(const AppContextPtr &context, quint32 alarmId)
{
    AlarmsPage *page = alarmsPage(context->state);
    if (!page)
        return;
    const auto alarm = std::find_if(page->alarms.cbegin(), page->alarms.cend(),
                                    [alarmId](const bluos::Alarm &a) { return a.id == alarmId; });
    if (alarm == page->alarms.cend())
        return;
    // A copy, so edits leave the list's alarm as it is until the player's own list comes back.
    page->editor = *alarm;
    // A new serial parts this editor from the one before: a save or delete still on its way for
    // the old one will not close it.
    page->editSerial = ++context->alarmEditSerial;
    ++context->state.pageSerial;
    context->showPage();
}

// Opens the editor on a draft the player does not know yet; nothing is sent until saveAlarm.
void newAlarm(const AppContextPtr &context, bool schedule)
{
    AlarmsPage *page = alarmsPage(context->state);
    if (!page)
        return;
    bluos::Alarm draft;
    draft.hour = 7;
    draft.duration = 15;
    draft.volume = 25;
    draft.enable = true;
    // A schedule plays until its stop time; a plain alarm for a while, with the tone to fall back on.
    draft.useBackup = !schedule;
    // In the form fourDigits gives. The 15 minutes set above stay in the draft and count again if
    // the stop time is switched off.
    if (schedule)
        draft.end = QStringLiteral("0800");
    page->editSerial = ++context->alarmEditSerial;
    page->editor = draft;
    ++context->state.pageSerial;
    context->showPage();
}

void editAlarm(const AppContextPtr &context, const AlarmEdit &edit)
{
    AlarmsPage *page = alarmsPage(context->state);
    if (!page || !page->editor)
        return;
    applyEdit(*page->editor, edit);
    context->showPage();
}

void loadAlarmSources(const AppContextPtr &context)
{
    const auto *page = context->state.page.as<PageKind::Alarms>();
    if (!page)
        return;
    const PlayerAddress player = page->player;
    // Two quick presses both carry the editor's serial, say 5. The first list to land becomes a
    // level with a serial of its own, so the second no longer matches and is dropped.
    const quint64 serial = pickerSerial(page->alarms);
    if (const auto client = playerClient(*context, player))
        settings::readAlarmSourceLevel(context, *client, player, serial, QStringLiteral("Plays"),
                                       QStringLiteral("/RadioBrowse?service=Alarms"));
}

void chooseAlarmSource(const AppContextPtr &context, quint64 row)
{
    auto *page = context->state.page.as<PageKind::Alarms>();
    if (!page || page->alarms.sourceLevels.isEmpty())
        return;
    const AlarmSourceLevel &top = page->alarms.sourceLevels.constLast();
    if (row >= quint64(top.entries.size()))
        return;
    const AlarmSourceEntry entry = top.entries.at(qsizetype(row));
    const PlayerAddress player = page->player;
    const quint64 serial = top.serial;
    // A list to open (an entry that is not audio) browses to its folder.
    if (const std::optional<QString> folder = bluos::radioBrowsePath(entry.station)) {
        // The present level stays up while the folder is read; the new one is laid on top when it
        // lands, under the title of the entry chosen.
        if (const auto client = playerClient(*context, player))
            settings::readAlarmSourceLevel(context, *client, player, serial, entry.title, *folder);
        return;
    }
    // The loop runs nothing in between, so the page and serial copied above still hold.
    if (page->alarms.editor) {
        bluos::Alarm &draft = *page->alarms.editor;
        draft.source = entry.station.text;
        draft.service = entry.station.service;
        draft.url = entry.station.url;
        draft.image = entry.station.image;
        // The shuffle setting belonged to the source before and must not carry over to the new
        // one.
        draft.shuffle = false;
        draft.canShuffle = false;
    }
    // All levels go at once, which closes the picker and uncovers the editor. A list asked for
    // from one of them no longer finds its serial and is dropped.
    page->alarms.sourceLevels.clear();
    context->showPage();
}

void saveAlarm(const AppContextPtr &context)
{
    const auto *page = chosenPlayersPage<PageKind::Alarms>(*context);
    if (!page || !page->alarms.editor)
        return;
    const PlayerAddress player = page->player;
    // The draft is copied as it stands at the press; edits made while the save waits its turn are
    // not part of it.
    const bluos::Alarm draft = *page->alarms.editor;
    const quint64 serial = page->alarms.editSerial;
    const auto client = playerClient(*context, player);
    if (!client)
        return;
    // The editor's Create, Save or Delete still on its way: a second press adds nothing.
    if (AskedCommand asked = askFor(context, player, UnderWayTarget::AlarmEditor{serial}, UnderWayIntent::AlarmEdit{}))
        settings::saveAlarm(context, asked.take(), *client, draft, player, serial);
}

void deleteAlarm(const AppContextPtr &context)
{
    auto *page = chosenPlayersPage<PageKind::Alarms>(*context);
    if (!page)
        return;
    // An id of 0 marks a draft that the player has never stored.
    if (page->alarms.editor && page->alarms.editor->id != 0) {
        const PlayerAddress player = page->player;
        const quint32 id = page->alarms.editor->id;
        const quint64 serial = page->alarms.editSerial;
        // The editor stays open until the player has answered.
        const auto client = playerClient(*context, player);
        if (!client)
            return;
        // The target is the same as saveAlarm's, so a save and a delete of one editor share a
        // single place under way; the `true` tells the delete apart.
        if (AskedCommand asked =
                askFor(context, player, UnderWayTarget::AlarmEditor{serial}, UnderWayIntent::AlarmEdit{true}))
            settings::deleteAlarm(context, asked.take(), *client, player, id, serial);
        return;
    }
    // Never saved: nothing to ask the player.
    page->alarms.editor.reset();
    context->showPage();
}

} // namespace corvale
