/*
 * Each handler ends in send(), which is the one place the sink is called. Handlers for a single
 * player first parse the address text, through sendForAddress() when the address is the whole
 * payload or sendTransport() when a transport command goes with it. The window counts in signed
 * int while most commands hold unsigned numbers, so signs are tested or clamped before a value is
 * cast. The sink is the sole state, and it is set once in the constructor, so no handler depends
 * on another having run first.
 */
#include "corvale/core/callbacks.h"

#include <algorithm>
#include <limits>

namespace corvale {

namespace {

// A negative number from the window is clamped where it is a time or a bound; a negative row
// names no row (a delegate being torn down reports -1) and sends nothing.
quint64 atLeastZero(int value)
{
    // The sign is tested before the cast because a plain cast wraps: -1 would become
    // 18446744073709551615.
    return value < 0 ? 0 : quint64(value);
}

// The 32-bit form, for times. -5 gives 0, and the largest int still fits, so no upper limit is
// needed.
quint32 atLeastZero32(int value)
{
    return value < 0 ? 0 : quint32(value);
}

// `highest` must lie between 0 and 255: std::clamp needs its bounds in order, and the result has
// to fit in eight bits.
quint8 limited(int value, int highest)
{
    // Clamping comes before the narrowing. The other way round 256 would wrap to 0 and pass as a
    // valid value instead of becoming `highest`.
    return quint8(std::clamp(value, 0, highest));
}

} // namespace

Callbacks::Callbacks(Sink sink) : m_sink(std::move(sink)) {}

void Callbacks::send(Command command) const
{
    // Calling an empty std::function throws std::bad_function_call, so without a sink the command
    // is dropped here.
    if (m_sink)
        m_sink(std::move(command));
}

void Callbacks::sendTransport(const QString &address, TransportCommand command) const
{
    // Text that does not parse ends the call here, so a Transport command always carries a parsed
    // address.
    if (const auto player = parsePlayerAddress(address))
        send(Command::Transport{*player, command});
}

// The command type appears in no argument, so callers must name it in angle brackets. It has to be
// constructible from one player address in braces; a command with a second field, such as
// StepVolume, cannot use this.
template <typename Variant>
void Callbacks::sendForAddress(const QString &address) const
{
    if (const auto player = parsePlayerAddress(address))
        send(Variant{*player});
}

void Callbacks::lookForPlayers()
{
    send(Command::LookForPlayers{});
}
void Callbacks::answerOffer(bool answer)
{
    send(Command::FirmwareOfferAnswered{answer});
}
void Callbacks::answerUpdate(bool answer)
{
    send(Command::FirmwareUpdateAnswered{answer});
}
void Callbacks::addPlayer(const QString &text)
{
    send(Command::AddPlayerByAddress{text});
}
void Callbacks::forgetPlayer(const QString &address)
{
    sendForAddress<Command::ForgetPlayer>(address);
}
void Callbacks::selectPlayer(const QString &address)
{
    sendForAddress<Command::SelectPlayer>(address);
}
void Callbacks::ungroupPlayer(const QString &address)
{
    sendForAddress<Command::Ungroup>(address);
}
void Callbacks::groupAll()
{
    send(Command::GroupAll{});
}
void Callbacks::pauseAll()
{
    send(Command::PauseAll{});
}

void Callbacks::playPause(const QString &address)
{
    sendTransport(address, TransportCommand::Toggle{});
}
void Callbacks::nextTrack(const QString &address)
{
    sendTransport(address, TransportCommand::Next{});
}
void Callbacks::previousTrack(const QString &address)
{
    sendTransport(address, TransportCommand::Previous{});
}

void Callbacks::seek(const QString &address, int seconds)
{
    // A negative time seeks to the start: -3 is sent as 0. The length of the track is not known
    // here, so a time past the end goes through unchanged.
    sendTransport(address, TransportCommand::Seek{atLeastZero32(seconds)});
}

void Callbacks::playQueueRow(const QString &address, int row)
{
    // The row is tested before the cast, which would turn -1 into index 4294967295.
    if (row >= 0)
        sendTransport(address, TransportCommand::PlayQueueIndex{quint32(row)});
}

void Callbacks::setVolume(const QString &address, int level)
{
    // Passed on as given: the player judges what a level means.
    sendTransport(address, TransportCommand::Volume{level});
}

void Callbacks::stepVolume(const QString &address, int delta)
{
    // The delta keeps its sign, so a negative step goes through as it is. Parsing is done here
    // because the command needs two fields.
    if (const auto player = parsePlayerAddress(address))
        send(Command::StepVolume{*player, delta});
}

void Callbacks::toggleShuffle(const QString &address)
{
    sendForAddress<Command::ToggleShuffle>(address);
}
void Callbacks::toggleMute(const QString &address)
{
    sendForAddress<Command::ToggleMute>(address);
}
void Callbacks::cycleRepeat(const QString &address)
{
    sendForAddress<Command::CycleRepeat>(address);
}

void Callbacks::refreshSources()
{
    send(Command::RefreshSources{});
}
void Callbacks::chooseService(int row)
{
    if (row >= 0)
        send(Command::ChooseService{quint64(row)});
}
void Callbacks::browseRowMenu(int row)
{
    if (row >= 0)
        send(Command::OpenRowMenu{quint64(row)});
}
void Callbacks::openNavItem(int section, int item)
{
    // Both numbers are passed on unchecked, negative ones included, so whoever handles the command
    // has to check their range.
    send(Command::OpenNavItem{section, item});
}
void Callbacks::search(const QString &text)
{
    send(Command::Search{text});
}
void Callbacks::rememberSearch(const QString &text)
{
    send(Command::RememberSearch{text});
}
void Callbacks::clearRecentSearches()
{
    send(Command::ClearRecentSearches{});
}

void Callbacks::pressBrowseRow(int row)
{
    if (row >= 0)
        send(Command::PressBrowseRow{quint64(row)});
}

void Callbacks::pressInfoButton(int row)
{
    if (row >= 0)
        send(Command::PressInfoButton{quint64(row)});
}

void Callbacks::toggleNowPlaying()
{
    send(Command::ToggleNowPlaying{});
}
void Callbacks::loadMoreRows()
{
    send(Command::LoadMoreRows{});
}

void Callbacks::rowsVisible(int first, int last)
{
    // The first bound is clamped before it serves as the floor for the last, so the range sent
    // never runs backwards: (5, 2) is sent as 5 to 5, and (-1, 3) as 0 to 3.
    const quint64 from = atLeastZero(first);
    send(Command::VisibleRowsChanged{from, std::max(from, atLeastZero(last))});
}

void Callbacks::jumpToLetter(const QString &text)
{
    send(Command::JumpToLetter{text});
}
void Callbacks::openSearch()
{
    send(Command::OpenSearch{});
}
void Callbacks::jumpToListEnd(bool toEnd)
{
    send(Command::JumpToListEnd{toEnd});
}
void Callbacks::runNowPlayingAction(const QString &name)
{
    send(Command::RunNowPlayingAction{name});
}
void Callbacks::nowPlayingMenu()
{
    send(Command::OpenNowPlayingMenu{});
}
void Callbacks::answerQuestion(bool answer)
{
    send(Command::AnswerConfirmation{answer});
}

// Unlike the row handlers, this one sends a command for a negative row too, so the receiver still
// learns that the menu was answered.
void Callbacks::chooseMenuItem(int row)
{
    // A negative entry must not turn into the first entry: the largest number names none.
    send(Command::ChooseMenuItem{row < 0 ? std::numeric_limits<quint64>::max() : quint64(row)});
}

void Callbacks::goBack()
{
    send(Command::GoBack{});
}

void Callbacks::openSettings()
{
    // No key is given and the page opens at its root.
    send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
}
void Callbacks::openHelp()
{
    send(Command::OpenHelp{});
}
void Callbacks::pressSetting(int row)
{
    if (row >= 0)
        send(Command::PressSettingRow{quint64(row)});
}
void Callbacks::toggleSetting(int row)
{
    // Pressed carries no new state, so the receiver has to work out what the press changes from
    // the row.
    if (row >= 0)
        send(Command::ChangeSetting{quint64(row), SettingInput::Pressed{}});
}

void Callbacks::chooseSettingOption(int row, int option)
{
    // A list that lost its choice reports option -1: it chooses nothing.
    if (row >= 0 && option >= 0)
        send(Command::ChangeSetting{quint64(row), SettingInput::Chosen{quint64(option)}});
}

void Callbacks::slideSetting(int row, double value)
{
    // The window's slider value is a 32-bit float; the narrowing keeps it as it was.
    if (row >= 0)
        send(Command::ChangeSetting{quint64(row), SettingInput::Slid{float(value)}});
}

void Callbacks::slideSettingRange(int row, double low, double high)
{
    // Both ends are narrowed to float as in slideSetting(). Their order is not checked: low may
    // arrive above high.
    if (row >= 0)
        send(Command::ChangeSetting{quint64(row), SettingInput::SlidRange{float(low), float(high)}});
}

void Callbacks::enterSettingText(int row, const QString &text)
{
    // Entered text travels as a ChangeSetting, like the other inputs of a row, while
    // editSettingText() sends a command of its own. The receiver can thus tell the two apart.
    if (row >= 0)
        send(Command::ChangeSetting{quint64(row), SettingInput::Typed{text}});
}

void Callbacks::editSettingText(int row, const QString &text)
{
    if (row >= 0)
        send(Command::EditSettingText{quint64(row), text});
}

void Callbacks::cancelRowEdit(int row)
{
    if (row >= 0)
        send(Command::CancelRowEdit{quint64(row)});
}

void Callbacks::openStations()
{
    send(Command::OpenStations{});
}
void Callbacks::editStations()
{
    send(Command::ToggleStationEditing{});
}
void Callbacks::addStation(const QString &name, const QString &address)
{
    // The address here is plain text and is not parsed as a player address, so any text is sent.
    send(Command::AddStation{name, address});
}
void Callbacks::playStation(int row)
{
    if (row >= 0)
        send(Command::PlayStation{quint64(row)});
}
void Callbacks::renameStation(int row, const QString &name)
{
    if (row >= 0)
        send(Command::RenameStation{quint64(row), name});
}
void Callbacks::saveStations()
{
    send(Command::SaveStations{});
}
void Callbacks::removeStation(int row)
{
    if (row >= 0)
        send(Command::RemoveStation{quint64(row)});
}
void Callbacks::moveStation(int from, int to)
{
    // One negative end drops the whole move: (2, -1) sends nothing rather than moving row 2
    // somewhere else.
    if (from >= 0 && to >= 0)
        send(Command::MoveStation{quint64(from), quint64(to)});
}

void Callbacks::queueRowMenu(int row)
{
    if (row >= 0)
        send(Command::OpenQueueItemMenu{quint32(row)});
}
void Callbacks::chooseTrackMenuItem(int row)
{
    if (row >= 0)
        send(Command::ChooseTrackMenuItem{quint64(row)});
}
void Callbacks::loadMoreQueue()
{
    send(Command::LoadMoreQueue{});
}

void Callbacks::moveQueueRow(int from, int to)
{
    // The rows are handed over without a cast, so this test alone keeps negative rows out of the
    // command.
    if (from >= 0 && to >= 0)
        send(Command::MoveQueueRow{from, to});
}

void Callbacks::removeQueueRow(int row)
{
    if (row >= 0)
        send(Command::RemoveQueueRow{quint32(row)});
}

void Callbacks::saveQueue(const QString &name)
{
    send(Command::SaveQueue{name});
}

void Callbacks::pressQueueButton(int row)
{
    if (row >= 0)
        send(Command::PressQueueButton{quint64(row)});
}

void Callbacks::setAlarmStart(int hour, int minute)
{
    // Out-of-range parts are pulled to the nearest valid one, each by itself: 24 and 75 become 23
    // and 59, and -1 and 30 become 0 and 30.
    send(Command::EditAlarm{AlarmEdit::SetStart{limited(hour, 23), limited(minute, 59)}});
}

void Callbacks::setAlarmStop(int hour, int minute)
{
    send(Command::EditAlarm{AlarmEdit::SetStop{limited(hour, 23), limited(minute, 59)}});
}

void Callbacks::toggleAlarmDay(int day)
{
    // There is no upper limit here: day 9 would be sent as 9.
    if (day >= 0)
        send(Command::EditAlarm{AlarmEdit::ToggleDay{quint64(day)}});
}

void Callbacks::moveSection(int from, int to)
{
    if (from >= 0 && to >= 0)
        send(Command::MoveSection{quint64(from), quint64(to)});
}
void Callbacks::saveOrder()
{
    send(Command::SaveSectionOrder{});
}

} // namespace corvale
