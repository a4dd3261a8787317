/*
 * Checks how calls from the window turn into the commands that reach a sink, comparing commands by
 * their described text. One table drives the Callbacks handlers directly and concentrates on edge
 * values: unparsable addresses, negative indexes, out-of-range times and odd floating-point
 * numbers. A second table names invokables of a real AppWindow, which are looked up and called
 * through the meta-object system with sample arguments, so the wiring between window and handlers
 * is covered too. A last test counts the window's invokables, so that a new one cannot be added
 * without the second table or the list of exceptions being brought up to date.
 */
#include "core/printing.h"
#include "corvale/core/callbacks.h"
#include "corvale/window/app_window.h"

#include <QMetaMethod>

#include <QTest>

#include <functional>
#include <limits>

using corvale::Callbacks;
using corvale::Command;

using Call = std::function<void(Callbacks &)>;
// Lets a std::function travel as a column of a test table: row() stores it and QFETCH reads it
// back under this same type. The macro has to stand at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(Call)

namespace {

const QString player = QStringLiteral("192.168.1.20");
// A host name with a valid port, so the host part alone makes the parsing fail.
const QString badAddress = QStringLiteral("player.local:11000");
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// Adds one row to the conversions() table. Taking the lambda as a Call converts it before it is
// streamed; streamed directly, it would carry its own closure type and not match the column. The
// QStringList parameter likewise lets a row write its expectation in braces, with {} for nothing
// sent.
void row(const char *name, Call call, const QStringList &sent)
{
    // The order of the values must follow the order of the addColumn() calls in
    // conversions_data().
    QTest::newRow(name) << call << sent;
}

} // namespace

// Qt Test runs the private slots as tests, and pairs a slot whose name ends in _data with the test
// of the same name: the _data slot fills the table, then the test runs once per row. Renaming one
// of a pair without the other breaks that link.
class TestCallbacks : public QObject {
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void withoutSink();
    void windowCallbacks_data();
    void windowCallbacks();
    void everyWindowCallbackHandled();
};

// Each row holds a call to make on a fresh Callbacks and the texts of the commands expected from
// it. Rows that differ only in their input sit together, so the limits of a handler can be read
// from its group.
void TestCallbacks::conversions_data()
{
    QTest::addColumn<Call>("call");
    // What reaches the sink, in the log form with texts shown; empty: nothing is sent.
    QTest::addColumn<QStringList>("sent");

    row("look-for-players", [](Callbacks &c) { c.lookForPlayers(); }, {"LookForPlayers"});
    row("answer-offer yes", [](Callbacks &c) { c.answerOffer(true); }, {"FirmwareOfferAnswered(true)"});
    row("answer-offer no", [](Callbacks &c) { c.answerOffer(false); }, {"FirmwareOfferAnswered(false)"});
    row("answer-update", [](Callbacks &c) { c.answerUpdate(true); }, {"FirmwareUpdateAnswered(true)"});
    // The spaces at both ends must survive: the text goes out untrimmed.
    row("add-player sends the text as typed", [](Callbacks &c) { c.addPlayer(QStringLiteral(" my player ")); },
        {"AddPlayerByAddress(\" my player \")"});
    // Add-player sends plain text even when it looks like an address: the result is quoted and
    // gains no port, unlike select-player below, which sends a parsed address.
    row("add-player with an address", [](Callbacks &c) { c.addPlayer(player); },
        {"AddPlayerByAddress(\"192.168.1.20\")"});

    // An IPv6 address is written in brackets, with the port after them.
    row("forget-player", [](Callbacks &c) { c.forgetPlayer(QStringLiteral("[fe80::1]:8080")); },
        {"ForgetPlayer([fe80::1]:8080)"});
    row("forget-player unparsable", [](Callbacks &c) { c.forgetPlayer(badAddress); }, {});
    // A bare IPv4 address is accepted and gets port 11000.
    row("select-player bare ip", [](Callbacks &c) { c.selectPlayer(player); }, {"SelectPlayer(192.168.1.20:11000)"});
    row("select-player empty", [](Callbacks &c) { c.selectPlayer(QString()); }, {});
    row("select-player host name", [](Callbacks &c) { c.selectPlayer(QStringLiteral("player.local")); }, {});
    // Address texts are not trimmed before parsing, so one leading space is enough to have the
    // call dropped.
    row("select-player space before", [](Callbacks &c) { c.selectPlayer(QStringLiteral(" 192.168.1.20")); }, {});
    row("ungroup-player", [](Callbacks &c) { c.ungroupPlayer(QStringLiteral("10.0.0.2:80")); },
        {"Ungroup(10.0.0.2:80)"});
    row("ungroup-player unparsable", [](Callbacks &c) { c.ungroupPlayer(badAddress); }, {});
    row("group-all", [](Callbacks &c) { c.groupAll(); }, {"GroupAll"});
    row("pause-all", [](Callbacks &c) { c.pauseAll(); }, {"PauseAll"});

    row("play-pause", [](Callbacks &c) { c.playPause(player); }, {"Transport(192.168.1.20:11000, Toggle)"});
    row("play-pause unparsable", [](Callbacks &c) { c.playPause(badAddress); }, {});
    row("next-track", [](Callbacks &c) { c.nextTrack(player); }, {"Transport(192.168.1.20:11000, Next)"});
    row("previous-track", [](Callbacks &c) { c.previousTrack(player); }, {"Transport(192.168.1.20:11000, Previous)"});
    row("seek", [](Callbacks &c) { c.seek(player, 95); }, {"Transport(192.168.1.20:11000, Seek(95))"});
    // Seek raises a negative position to 0 and still sends the command: -12 becomes Seek(0). The
    // next row shows that the upper end is left alone, up to 2147483647.
    row("seek below 0", [](Callbacks &c) { c.seek(player, -12); }, {"Transport(192.168.1.20:11000, Seek(0))"});
    row("seek to the largest int", [](Callbacks &c) { c.seek(player, intMax); },
        {"Transport(192.168.1.20:11000, Seek(2147483647))"});
    // A bracketed IPv6 address without a port is refused, although a bare IPv4 address is
    // accepted.
    row("seek unparsable", [](Callbacks &c) { c.seek(QStringLiteral("[fe80::1]"), 95); }, {});
    row("play-queue-row", [](Callbacks &c) { c.playQueueRow(player, 3); },
        {"Transport(192.168.1.20:11000, PlayQueueIndex(3))"});
    // A negative row is dropped rather than raised to 0 as in seek; raising it would play the
    // first entry, which nobody chose.
    row("play-queue-row below 0", [](Callbacks &c) { c.playQueueRow(player, -1); }, {});
    row("set-volume", [](Callbacks &c) { c.setVolume(player, 40); }, {"Transport(192.168.1.20:11000, Volume(40))"});
    // Volume is passed on unchanged even below 0, so the receiver of the command cannot assume a
    // value in range.
    row("set-volume negative passes", [](Callbacks &c) { c.setVolume(player, -5); },
        {"Transport(192.168.1.20:11000, Volume(-5))"});
    // 65536 is one more than the largest port, 65535, so here the port and not the host makes the
    // address invalid.
    row("set-volume unparsable", [](Callbacks &c) { c.setVolume(QStringLiteral("192.168.1.20:65536"), 5); }, {});
    row("step-volume", [](Callbacks &c) { c.stepVolume(player, -2); }, {"StepVolume(192.168.1.20:11000, -2)"});
    row("toggle-shuffle", [](Callbacks &c) { c.toggleShuffle(player); }, {"ToggleShuffle(192.168.1.20:11000)"});
    row("toggle-shuffle unparsable", [](Callbacks &c) { c.toggleShuffle(badAddress); }, {});
    row("toggle-mute", [](Callbacks &c) { c.toggleMute(player); }, {"ToggleMute(192.168.1.20:11000)"});
    row("toggle-mute unparsable", [](Callbacks &c) { c.toggleMute(QString()); }, {});
    row("cycle-repeat", [](Callbacks &c) { c.cycleRepeat(player); }, {"CycleRepeat(192.168.1.20:11000)"});
    row("cycle-repeat unparsable", [](Callbacks &c) { c.cycleRepeat(badAddress); }, {});

    row("refresh-sources", [](Callbacks &c) { c.refreshSources(); }, {"RefreshSources"});
    row("choose-service", [](Callbacks &c) { c.chooseService(2); }, {"ChooseService(2)"});
    row("choose-service below 0", [](Callbacks &c) { c.chooseService(-4); }, {});
    row("browse-row-menu", [](Callbacks &c) { c.browseRowMenu(5); }, {"OpenRowMenu(5)"});
    row("browse-row-menu below 0", [](Callbacks &c) { c.browseRowMenu(-1); }, {});
    row("open-nav-item", [](Callbacks &c) { c.openNavItem(1, 2); }, {"OpenNavItem(1, 2)"});
    // Both numbers go through unchecked here, down to the smallest int, unlike the row indexes
    // around it that are dropped below 0.
    row("open-nav-item keeps negatives", [](Callbacks &c) { c.openNavItem(-1, intMin); },
        {"OpenNavItem(-1, -2147483648)"});
    row("search", [](Callbacks &c) { c.search(QStringLiteral(" miles ")); }, {"Search(\" miles \")"});
    row("remember-search", [](Callbacks &c) { c.rememberSearch(QStringLiteral("miles")); },
        {"RememberSearch(\"miles\")"});
    row("clear-recent-searches", [](Callbacks &c) { c.clearRecentSearches(); }, {"ClearRecentSearches"});
    row("press-browse-row", [](Callbacks &c) { c.pressBrowseRow(4); }, {"PressBrowseRow(4)"});
    row("press-browse-row below 0", [](Callbacks &c) { c.pressBrowseRow(-1); }, {});
    row("press-info-button", [](Callbacks &c) { c.pressInfoButton(0); }, {"PressInfoButton(0)"});
    row("press-info-button below 0", [](Callbacks &c) { c.pressInfoButton(-1); }, {});
    row("toggle-now-playing", [](Callbacks &c) { c.toggleNowPlaying(); }, {"ToggleNowPlaying"});
    row("load-more-rows", [](Callbacks &c) { c.loadMoreRows(); }, {"LoadMoreRows"});
    row("rows-visible", [](Callbacks &c) { c.rowsVisible(3, 9); }, {"VisibleRowsChanged(3, 9)"});
    // The range is put in order in two steps: first is raised to at least 0, then last to at least
    // first. So (7, 3) gives (7, 7), (-2, -1) gives (0, 0) and (-5, 4) gives (0, 4).
    row("rows-visible last below first", [](Callbacks &c) { c.rowsVisible(7, 3); }, {"VisibleRowsChanged(7, 7)"});
    row("rows-visible both below 0", [](Callbacks &c) { c.rowsVisible(-2, -1); }, {"VisibleRowsChanged(0, 0)"});
    row("rows-visible first below 0", [](Callbacks &c) { c.rowsVisible(-5, 4); }, {"VisibleRowsChanged(0, 4)"});
    row("jump-to-letter", [](Callbacks &c) { c.jumpToLetter(QStringLiteral("M")); }, {"JumpToLetter(\"M\")"});
    row("open-search", [](Callbacks &c) { c.openSearch(); }, {"OpenSearch"});
    row("jump-to-list-end end", [](Callbacks &c) { c.jumpToListEnd(true); }, {"JumpToListEnd(true)"});
    row("jump-to-list-end start", [](Callbacks &c) { c.jumpToListEnd(false); }, {"JumpToListEnd(false)"});
    row("run-now-playing-action", [](Callbacks &c) { c.runNowPlayingAction(QStringLiteral("love")); },
        {"RunNowPlayingAction(\"love\")"});
    row("now-playing-menu", [](Callbacks &c) { c.nowPlayingMenu(); }, {"OpenNowPlayingMenu"});
    row("answer-question", [](Callbacks &c) { c.answerQuestion(true); }, {"AnswerConfirmation(true)"});
    row("choose-menu-item", [](Callbacks &c) { c.chooseMenuItem(1); }, {"ChooseMenuItem(1)"});
    // The command is still sent here: -1 converted to an unsigned 64-bit index wraps to 2^64 - 1,
    // which is the number expected.
    row("choose-menu-item below 0 names no entry", [](Callbacks &c) { c.chooseMenuItem(-1); },
        {"ChooseMenuItem(18446744073709551615)"});
    row("go-back", [](Callbacks &c) { c.goBack(); }, {"GoBack"});

    row("open-settings", [](Callbacks &c) { c.openSettings(); }, {"OpenSettings(none, Root)"});
    row("open-help", [](Callbacks &c) { c.openHelp(); }, {"OpenHelp"});
    row("press-setting", [](Callbacks &c) { c.pressSetting(3); }, {"PressSettingRow(3)"});
    row("press-setting below 0", [](Callbacks &c) { c.pressSetting(-1); }, {});
    row("toggle-setting", [](Callbacks &c) { c.toggleSetting(4); }, {"ChangeSetting(4, Pressed)"});
    row("toggle-setting below 0", [](Callbacks &c) { c.toggleSetting(-1); }, {});
    row("choose-setting-option", [](Callbacks &c) { c.chooseSettingOption(2, 1); }, {"ChangeSetting(2, Chosen(1))"});
    // A negative number in either place drops the call; the next row has a valid setting and only
    // the option below 0.
    row("choose-setting-option both below 0", [](Callbacks &c) { c.chooseSettingOption(-1, -1); }, {});
    row("choose-setting-option no option", [](Callbacks &c) { c.chooseSettingOption(2, -1); }, {});
    row("slide-setting", [](Callbacks &c) { c.slideSetting(1, 0.5); }, {"ChangeSetting(1, Slid(0.5))"});
    // Only the row index is checked for being negative; the value itself may be below 0.
    row("slide-setting keeps a negative value", [](Callbacks &c) { c.slideSetting(3, -7.25); },
        {"ChangeSetting(3, Slid(-7.25))"});
    row("slide-setting below 0", [](Callbacks &c) { c.slideSetting(-3, 0.5); }, {});
    row("slide-setting-range below 0", [](Callbacks &c) { c.slideSettingRange(-1, 0.25, 0.5); }, {});
    // 0.1 has no exact binary form. The text must still read 0.1, without trailing digits such as
    // 0.10000000149 from the narrowing to float.
    row("slide-setting keeps a fraction", [](Callbacks &c) { c.slideSetting(0, 0.1); },
        {"ChangeSetting(0, Slid(0.1))"});
    // Values that are not finite are not filtered out, so the receiver of the command has to cope
    // with nan and both infinities.
    row("slide-setting not a number", [](Callbacks &c) { c.slideSetting(0, notANumber); },
        {"ChangeSetting(0, Slid(nan))"});
    // The largest float is about 3.4e38, so 1e39 fits a double but becomes inf when narrowed.
    row("slide-setting beyond float", [](Callbacks &c) { c.slideSetting(0, 1e39); }, {"ChangeSetting(0, Slid(inf))"});
    row("slide-setting infinite", [](Callbacks &c) { c.slideSetting(0, -inf); }, {"ChangeSetting(0, Slid(-inf))"});
    row("enter-setting-text", [](Callbacks &c) { c.enterSettingText(6, QStringLiteral("hunter2")); },
        {"ChangeSetting(6, Typed(\"hunter2\"))"});
    row("enter-setting-text below 0", [](Callbacks &c) { c.enterSettingText(-1, QString()); }, {});
    row("edit-setting-text", [](Callbacks &c) { c.editSettingText(6, QStringLiteral("hun")); },
        {"EditSettingText(6, \"hun\")"});
    row("edit-setting-text below 0", [](Callbacks &c) { c.editSettingText(-2, QStringLiteral("x")); }, {});
    row("cancel-row-edit", [](Callbacks &c) { c.cancelRowEdit(3); }, {"CancelRowEdit(3)"});
    row("cancel-row-edit below 0", [](Callbacks &c) { c.cancelRowEdit(-1); }, {});

    row("open-stations", [](Callbacks &c) { c.openStations(); }, {"OpenStations"});
    row("edit-stations", [](Callbacks &c) { c.editStations(); }, {"ToggleStationEditing"});
    // Neither the spaces in the name nor the characters of the address text are changed.
    row("add-station sends both texts as typed",
        [](Callbacks &c) { c.addStation(QStringLiteral(" Jazz "), QStringLiteral("http://x/y?k=1")); },
        {"AddStation(\" Jazz \", \"http://x/y?k=1\")"});
    row("play-station", [](Callbacks &c) { c.playStation(2); }, {"PlayStation(2)"});
    row("play-station below 0", [](Callbacks &c) { c.playStation(-1); }, {});
    row("rename-station", [](Callbacks &c) { c.renameStation(1, QStringLiteral("Late")); },
        {"RenameStation(1, \"Late\")"});
    row("rename-station below 0", [](Callbacks &c) { c.renameStation(-1, QStringLiteral("Late")); }, {});
    row("save-stations", [](Callbacks &c) { c.saveStations(); }, {"SaveStations"});
    row("remove-station", [](Callbacks &c) { c.removeStation(3); }, {"RemoveStation(3)"});
    row("remove-station below 0", [](Callbacks &c) { c.removeStation(-1); }, {});
    row("move-station", [](Callbacks &c) { c.moveStation(2, 0); }, {"MoveStation(2, 0)"});
    // Moving needs both positions: a negative source or a negative target drops the call, as the
    // next row shows for the target alone.
    row("move-station below 0", [](Callbacks &c) { c.moveStation(-1, -2); }, {});
    row("move-station to below 0", [](Callbacks &c) { c.moveStation(2, -1); }, {});

    row("queue-row-menu", [](Callbacks &c) { c.queueRowMenu(7); }, {"OpenQueueItemMenu(7)"});
    row("queue-row-menu below 0", [](Callbacks &c) { c.queueRowMenu(-1); }, {});
    row("choose-track-menu-item", [](Callbacks &c) { c.chooseTrackMenuItem(2); }, {"ChooseTrackMenuItem(2)"});
    row("choose-track-menu-item below 0", [](Callbacks &c) { c.chooseTrackMenuItem(-1); }, {});
    row("load-more-queue", [](Callbacks &c) { c.loadMoreQueue(); }, {"LoadMoreQueue"});
    row("move-queue-row", [](Callbacks &c) { c.moveQueueRow(2, 5); }, {"MoveQueueRow(2, 5)"});
    row("move-queue-row to below 0", [](Callbacks &c) { c.moveQueueRow(2, -1); }, {});
    row("move-queue-row from below 0", [](Callbacks &c) { c.moveQueueRow(-1, 2); }, {});
    row("remove-queue-row", [](Callbacks &c) { c.removeQueueRow(3); }, {"RemoveQueueRow(3)"});
    row("remove-queue-row below 0", [](Callbacks &c) { c.removeQueueRow(-1); }, {});
    row("save-queue", [](Callbacks &c) { c.saveQueue(QStringLiteral(" Mix ")); }, {"SaveQueue(\" Mix \")"});
    row("press-queue-button", [](Callbacks &c) { c.pressQueueButton(1); }, {"PressQueueButton(1)"});
    row("press-queue-button below 0", [](Callbacks &c) { c.pressQueueButton(-1); }, {});

    row("set-alarm-start", [](Callbacks &c) { c.setAlarmStart(7, 30); }, {"EditAlarm(SetStart(7, 30))"});
    // Times are clamped instead of dropped, hours to 0..23 and minutes to 0..59, each on its own:
    // (25, -3) becomes 23:00. The far row checks that the extremes of int clamp as well, giving
    // 0:59.
    row("set-alarm-start out of range", [](Callbacks &c) { c.setAlarmStart(25, -3); }, {"EditAlarm(SetStart(23, 0))"});
    row("set-alarm-start far out of range", [](Callbacks &c) { c.setAlarmStart(intMin, intMax); },
        {"EditAlarm(SetStart(0, 59))"});
    row("set-alarm-stop", [](Callbacks &c) { c.setAlarmStop(8, 15); }, {"EditAlarm(SetStop(8, 15))"});
    // Both numbers are exactly one past their limit, so 24:60 becomes 23:59.
    row("set-alarm-stop out of range", [](Callbacks &c) { c.setAlarmStop(24, 60); }, {"EditAlarm(SetStop(23, 59))"});
    row("toggle-alarm-day", [](Callbacks &c) { c.toggleAlarmDay(3); }, {"EditAlarm(ToggleDay(3))"});
    // A day is an index, not a time, so a negative one is dropped and not clamped.
    row("toggle-alarm-day below 0", [](Callbacks &c) { c.toggleAlarmDay(-1); }, {});

    row("move-section", [](Callbacks &c) { c.moveSection(0, 3); }, {"MoveSection(0, 3)"});
    row("move-section below 0", [](Callbacks &c) { c.moveSection(-1, 2); }, {});
    row("move-section to below 0", [](Callbacks &c) { c.moveSection(1, -1); }, {});
    row("save-order", [](Callbacks &c) { c.saveOrder(); }, {"SaveSectionOrder"});
}

// Runs the call of one row against a Callbacks whose sink collects the commands, then compares
// their texts with the expected list. Comparing whole lists catches a command that is missing, one
// too many or out of order.
void TestCallbacks::conversions()
{
    QFETCH(Call, call);
    QFETCH(QStringList, sent);

    // Declared before the Callbacks because the sink refers to it and must not outlive it.
    QList<Command> received;
    Callbacks callbacks([&received](Command command) { received.append(std::move(command)); });
    call(callbacks);

    // The list is read straight after the call, so a handler has to reach the sink before it
    // returns.
    QStringList texts;
    for (const Command &command : std::as_const(received))
        texts.append(command.describe(Command::Texts::Shown));
    QCOMPARE(texts, sent);
}

// Compares nothing: the test passes when both calls return normally.
void TestCallbacks::withoutSink()
{
    // A handler made before the channel exists drops what it would send.
    Callbacks callbacks{Callbacks::Sink()};
    // One handler without arguments and one that parses an address first. The address is a valid
    // one, so the second call does get as far as sending.
    callbacks.goBack();
    callbacks.selectPlayer(player);
}

// What each of the window's callbacks sends for the sample arguments of
// windowCallbacks(): texts and addresses "10.0.0.7:80", the first int 2, the
// second 3, bools true and floats 0.25.
void TestCallbacks::windowCallbacks_data()
{
    QTest::addColumn<QString>("sent");

    // The first text is both the row's name and the name of the invokable that windowCallbacks()
    // looks up, so it must be spelled exactly as in the window.
    const std::pair<const char *, const char *> rows[] = {
        {"lookForPlayers", "LookForPlayers"},
        {"answerOffer", "FirmwareOfferAnswered(true)"},
        {"answerUpdate", "FirmwareUpdateAnswered(true)"},
        {"addPlayer", "AddPlayerByAddress(\"10.0.0.7:80\")"},
        {"forgetPlayer", "ForgetPlayer(10.0.0.7:80)"},
        {"selectPlayer", "SelectPlayer(10.0.0.7:80)"},
        {"playPause", "Transport(10.0.0.7:80, Toggle)"},
        {"nextTrack", "Transport(10.0.0.7:80, Next)"},
        {"previousTrack", "Transport(10.0.0.7:80, Previous)"},
        {"seek", "Transport(10.0.0.7:80, Seek(2))"},
        {"playQueueRow", "Transport(10.0.0.7:80, PlayQueueIndex(2))"},
        {"setVolume", "Transport(10.0.0.7:80, Volume(2))"},
        {"stepVolume", "StepVolume(10.0.0.7:80, 2)"},
        {"ungroupPlayer", "Ungroup(10.0.0.7:80)"},
        {"toggleShuffle", "ToggleShuffle(10.0.0.7:80)"},
        {"toggleMute", "ToggleMute(10.0.0.7:80)"},
        {"cycleRepeat", "CycleRepeat(10.0.0.7:80)"},
        {"refreshSources", "RefreshSources"},
        {"chooseService", "ChooseService(2)"},
        {"browseRowMenu", "OpenRowMenu(2)"},
        {"queueRowMenu", "OpenQueueItemMenu(2)"},
        {"openSettings", "OpenSettings(none, Root)"},
        {"openHelp", "OpenHelp"},
        {"pressSetting", "PressSettingRow(2)"},
        {"toggleSetting", "ChangeSetting(2, Pressed)"},
        {"chooseSettingOption", "ChangeSetting(2, Chosen(3))"},
        {"slideSetting", "ChangeSetting(2, Slid(0.25))"},
        {"slideSettingRange", "ChangeSetting(2, SlidRange(0.25, 0.25))"},
        {"enterSettingText", "ChangeSetting(2, Typed(\"10.0.0.7:80\"))"},
        {"editSettingText", "EditSettingText(2, \"10.0.0.7:80\")"},
        {"cancelRowEdit", "CancelRowEdit(2)"},
        {"openNavItem", "OpenNavItem(2, 3)"},
        {"search", "Search(\"10.0.0.7:80\")"},
        {"rememberSearch", "RememberSearch(\"10.0.0.7:80\")"},
        {"pressBrowseRow", "PressBrowseRow(2)"},
        {"pressInfoButton", "PressInfoButton(2)"},
        {"toggleNowPlaying", "ToggleNowPlaying"},
        {"loadMoreRows", "LoadMoreRows"},
        {"rowsVisible", "VisibleRowsChanged(2, 3)"},
        {"jumpToLetter", "JumpToLetter(\"10.0.0.7:80\")"},
        {"openSearch", "OpenSearch"},
        {"jumpToListEnd", "JumpToListEnd(true)"},
        {"loadMoreQueue", "LoadMoreQueue"},
        {"runNowPlayingAction", "RunNowPlayingAction(\"10.0.0.7:80\")"},
        {"openStations", "OpenStations"},
        {"editStations", "ToggleStationEditing"},
        {"addStation", "AddStation(\"10.0.0.7:80\", \"10.0.0.7:80\")"},
        {"playStation", "PlayStation(2)"},
        {"renameStation", "RenameStation(2, \"10.0.0.7:80\")"},
        {"saveStations", "SaveStations"},
        {"removeStation", "RemoveStation(2)"},
        {"moveStation", "MoveStation(2, 3)"},
        {"clearRecentSearches", "ClearRecentSearches"},
        {"answerQuestion", "AnswerConfirmation(true)"},
        {"chooseTrackMenuItem", "ChooseTrackMenuItem(2)"},
        {"nowPlayingMenu", "OpenNowPlayingMenu"},
        {"setAlarmStart", "EditAlarm(SetStart(2, 3))"},
        {"setAlarmStop", "EditAlarm(SetStop(2, 3))"},
        {"toggleAlarmDay", "EditAlarm(ToggleDay(2))"},
        {"chooseMenuItem", "ChooseMenuItem(2)"},
        {"moveSection", "MoveSection(2, 3)"},
        {"saveOrder", "SaveSectionOrder"},
        {"groupAll", "GroupAll"},
        {"pauseAll", "PauseAll"},
        {"moveQueueRow", "MoveQueueRow(2, 3)"},
        {"removeQueueRow", "RemoveQueueRow(2)"},
        {"saveQueue", "SaveQueue(\"10.0.0.7:80\")"},
        {"pressQueueButton", "PressQueueButton(2)"},
        {"goBack", "GoBack"},
    };
    // The same number is expected by everyWindowCallbackHandled(). A new callback needs a row here
    // and both numbers raised.
    static_assert(std::size(rows) == 69);
    for (const auto &[callback, sent] : rows)
        QTest::newRow(callback) << QString::fromLatin1(sent);
}

// Each invokable of the real window object, called by its name as QML calls
// it, reaches its handler with its arguments in order and sends one command.
void TestCallbacks::windowCallbacks()
{
    QFETCH(QString, sent);
    // The row's name selects the method to call.
    const QByteArray name = QTest::currentDataTag();

    // The order of these three objects matters: they are destroyed in reverse, so the window goes
    // before the Callbacks it points to, and that goes before the list its sink fills.
    QList<Command> received;
    corvale::Callbacks callbacks([&received](Command command) { received.append(std::move(command)); });
    corvale::AppWindow window;
    window.setCallbacks(&callbacks);

    const QMetaObject *meta = window.metaObject();
    int found = -1;
    // Starting at methodOffset() skips inherited methods, and the type check passes over signals
    // and slots of the same name.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).name() == name && meta->method(i).methodType() == QMetaMethod::Method)
            found = i;
    // Fails with the callback's name when the window has no such invokable, before the index -1
    // could be used.
    QVERIFY2(found >= 0, name.constData());
    const QMetaMethod method = meta->method(found);

    // Owns the arguments until the call is over; the list built from it further down only points
    // into it.
    QVariantList values;
    int ints = 0;
    for (int p = 0; p < method.parameterCount(); ++p) {
        switch (method.parameterMetaType(p).id()) {
        case QMetaType::QString:
            // Has the form of an address with a port, so one sample serves handlers that parse it
            // and those that pass text on.
            values.append(QStringLiteral("10.0.0.7:80"));
            break;
        case QMetaType::Int:
            // Gives 2 to the first int and 3 to the second. Since they differ, swapped arguments
            // show: moveStation would give MoveStation(3, 2) instead of MoveStation(2, 3).
            values.append(2 + ints++);
            break;
        case QMetaType::Bool:
            values.append(true);
            break;
        case QMetaType::Double:
            // Exactly representable as a float, so the expected text is simply 0.25.
            values.append(0.25);
            break;
        default:
            // QFAIL leaves the test here, so a parameter type without a sample is reported by name
            // instead of leading to a call with an argument missing.
            QFAIL(qPrintable(QStringLiteral("parameter of type %1").arg(QLatin1String(method.parameterTypeName(p)))));
        }
    }
    QList<QGenericArgument> arguments;
    // The loop variable must stay a reference. QGenericArgument keeps only pointers to the type
    // name and the data, and a copy of the QVariant would be gone after each turn of the loop.
    for (const QVariant &value : std::as_const(values))
        arguments.append(QGenericArgument(value.typeName(), value.constData()));
    // The call below passes three arguments whatever the method takes; an empty QGenericArgument
    // stands for none. A callback with a fourth parameter would need both places extended.
    while (arguments.size() < 3)
        arguments.append(QGenericArgument());
    // A direct connection runs the method before invoke() returns, so the received commands are
    // complete when they are read below. A false result means that the method could not be called
    // with these arguments.
    QVERIFY(method.invoke(&window, Qt::DirectConnection, arguments[0], arguments[1], arguments[2]));

    QStringList texts;
    for (const Command &command : std::as_const(received))
        texts.append(command.describe(Command::Texts::Shown));
    // Expects exactly one command; none or two would fail as well as a wrong one.
    QCOMPARE(texts, QStringList{sent});
}

// Sorts the window's own invokables into those that should reach a handler and those named as
// exceptions, and checks both totals. It reads the static meta-object, so no window is created.
void TestCallbacks::everyWindowCallbackHandled()
{
    const QMetaObject &meta = corvale::AppWindow::staticMetaObject;
    // The window's own changes to what it shows stay in the window and reach no handler.
    const QStringList windowOwn{QStringLiteral("dismissMenu"),        QStringLiteral("dismissOffer"),
                                QStringLiteral("dismissUpdate"),      QStringLiteral("dismissInputSwitch"),
                                QStringLiteral("expireToast"),        QStringLiteral("choosePlayer"),
                                QStringLiteral("markSettingsTyping"), QStringLiteral("markStationsTyping")};
    int invokables = 0;
    int own = 0;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Signals and slots are listed by the meta-object too, but do not count as callbacks here.
        if (method.methodType() != QMetaMethod::Method)
            continue;
        if (windowOwn.contains(QString::fromLatin1(method.name())))
            ++own;
        else
            ++invokables;
    }
    // An added invokable makes this 70 and fails the test until it has a row in
    // windowCallbacks_data(), with the numbers raised, or an entry in windowOwn.
    QCOMPARE(invokables, 69);
    // Catches outdated names in windowOwn: if dismissMenu were renamed in the window, own would be
    // 7 against 8 entries. The cast is there because QCOMPARE wants both sides of one type.
    QCOMPARE(own, int(windowOwn.size()));
}

// Runs the tests under a QCoreApplication, so no display is needed, but nothing run here may rely
// on a QGuiApplication. The moc output is included after it because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCallbacks)
#include "tst_callbacks.moc"
