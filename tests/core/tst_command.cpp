/*
 * Checks the command value type from three sides: the text it prints, how it compares, and whether
 * it survives a trip between threads. Two tables pair values with expected texts, one for
 * transport commands alone and one for whole commands, and the second also pins the number of each
 * variant it lists. Another test covers the default form of the same printing, where free texts
 * shrink to their length. The threading test registers the meta types first, then sends commands
 * to an object on a worker thread and compares what comes back on the test's own thread.
 */
#include "core/printing.h"
#include "corvale/core/command.h"

#include <QDebug>
#include <QTest>
#include <QThread>

#include <limits>

using corvale::AlarmEdit;
using corvale::Command;
using corvale::PlayerAddress;
using corvale::PlaylistTarget;
using corvale::RepeatMode;
using corvale::SettingInput;
using corvale::SettingsOpen;
using corvale::TransportCommand;

namespace {

PlayerAddress address(QStringView text)
{
    return *corvale::parsePlayerAddress(text);
}

// Lives on another thread and hands back what it received, with the thread it ran on.
class Receiver : public QObject {
    Q_OBJECT
public slots:
    // The current thread is read inside the slot body, so it names the thread the slot ran on and
    // not the one that sent the command. The parameter type is spelled with its namespace, as in
    // the call by name in crossesThreads, which matches on that spelling.
    void take(const corvale::Command &command) { emit received(command, QThread::currentThread()); }
signals:
    void received(const corvale::Command &command, QThread *thread);
};

// Gives the second route to the receiver, a signal connection, next to the call by method name. It
// stays on the test's thread.
class Sender : public QObject {
    Q_OBJECT
signals:
    void sent(const corvale::Command &command);
};

} // namespace

class TestCommand : public QObject {
    Q_OBJECT

private slots:
    void transportText_data();
    void transportText();
    void describe_data();
    void describe();
    void hiddenTexts();
    void equality();
    void crossesThreads();
};

// Variants without a payload print as their bare name; the others put the payload in parentheses.
void TestCommand::transportText_data()
{
    QTest::addColumn<TransportCommand>("command");
    QTest::addColumn<QString>("text");

    // Each value is wrapped in TransportCommand because a row entry must have exactly the column's
    // type; a bare Play{} would be a type of its own.
    QTest::newRow("play") << TransportCommand(TransportCommand::Play{}) << "Play";
    QTest::newRow("pause") << TransportCommand(TransportCommand::Pause{}) << "Pause";
    QTest::newRow("toggle") << TransportCommand(TransportCommand::Toggle{}) << "Toggle";
    QTest::newRow("stop") << TransportCommand(TransportCommand::Stop{}) << "Stop";
    QTest::newRow("next") << TransportCommand(TransportCommand::Next{}) << "Next";
    QTest::newRow("previous") << TransportCommand(TransportCommand::Previous{}) << "Previous";
    QTest::newRow("seek") << TransportCommand(TransportCommand::Seek{95}) << "Seek(95)";
    // The largest 32-bit unsigned value: printed through a signed 32-bit number it would come out
    // as -1.
    QTest::newRow("seek to the largest") << TransportCommand(TransportCommand::Seek{4294967295u}) << "Seek(4294967295)";
    QTest::newRow("queue index") << TransportCommand(TransportCommand::PlayQueueIndex{3}) << "PlayQueueIndex(3)";
    QTest::newRow("volume") << TransportCommand(TransportCommand::Volume{40}) << "Volume(40)";
    // Printing passes the number on as it is, with no clamping to a volume range.
    QTest::newRow("negative volume") << TransportCommand(TransportCommand::Volume{-5}) << "Volume(-5)";
    QTest::newRow("shuffle") << TransportCommand(TransportCommand::Shuffle{true}) << "Shuffle(true)";
    QTest::newRow("repeat all") << TransportCommand(TransportCommand::Repeat{RepeatMode::All}) << "Repeat(All)";
    QTest::newRow("repeat one") << TransportCommand(TransportCommand::Repeat{RepeatMode::One}) << "Repeat(One)";
    QTest::newRow("repeat off") << TransportCommand(TransportCommand::Repeat{RepeatMode::Off}) << "Repeat(Off)";
    QTest::newRow("mute") << TransportCommand(TransportCommand::Mute{false}) << "Mute(false)";
    QTest::newRow("sleep") << TransportCommand(TransportCommand::Sleep{}) << "Sleep";
}

void TestCommand::transportText()
{
    QFETCH(TransportCommand, command);
    QFETCH(QString, text);
    QCOMPARE(command.text(), text);
}

// The variants that the window's callbacks never send, and the nested payload
// forms they carry; the callback tests cover the rest.
void TestCommand::describe_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("text");
    // The position of the variant within Command. Inserting a variant before others shifts their
    // numbers, and these rows then fail.
    QTest::addColumn<int>("index");

    const PlayerAddress player = address(u"192.168.1.20");
    // An IPv6 address with a port of its own: the printed form has to keep the brackets, or the
    // port would run into the address.
    const PlayerAddress other = address(u"[fe80::1]:8080");

    // A default-constructed command holds the first variant, so it is a real command with index 0
    // and not an empty state.
    QTest::newRow("default") << Command() << "LookForPlayers" << 0;
    QTest::newRow("firmware waiting") << Command(Command::FirmwareWaiting{player})
                                      << "FirmwareWaiting(192.168.1.20:11000)" << 1;
    QTest::newRow("confirm firmware update")
        << Command(Command::ConfirmFirmwareUpdate{other}) << "ConfirmFirmwareUpdate([fe80::1]:8080)" << 3;
    QTest::newRow("player changed") << Command(Command::PlayerChanged{player}) << "PlayerChanged(192.168.1.20:11000)"
                                    << 8;
    QTest::newRow("player moved") << Command(Command::PlayerMoved{player, other})
                                  << "PlayerMoved(192.168.1.20:11000, [fe80::1]:8080)" << 9;
    // The inner command prints as in the transport table, here nested as the second argument.
    QTest::newRow("transport sleep") << Command(Command::Transport{player, TransportCommand::Sleep{}})
                                     << "Transport(192.168.1.20:11000, Sleep)" << 10;
    QTest::newRow("transport repeat") << Command(Command::Transport{player, TransportCommand::Repeat{RepeatMode::One}})
                                      << "Transport(192.168.1.20:11000, Repeat(One))" << 10;
    QTest::newRow("sources changed") << Command(Command::SourcesChanged{player}) << "SourcesChanged(192.168.1.20:11000)"
                                     << 16;
    QTest::newRow("open settings group") << Command(
        Command::OpenSettings{QStringLiteral("audio"), SettingsOpen::Group{player}})
                                         << "OpenSettings(\"audio\", Group(192.168.1.20:11000))" << 20;
    // A missing optional prints as none without quotes, which keeps it apart from a text that
    // happens to read "none".
    QTest::newRow("open settings reload") << Command(Command::OpenSettings{std::nullopt, SettingsOpen::Reload{player}})
                                          << "OpenSettings(none, Reload(192.168.1.20:11000))" << 20;
    QTest::newRow("check for upgrade") << Command(Command::CheckForUpgrade{9100}) << "CheckForUpgrade(9100)" << 22;
    QTest::newRow("choose playlist") << Command(Command::ChoosePlaylist{4}) << "ChoosePlaylist(4)" << 49;
    QTest::newRow("add to new playlist") << Command(Command::AddToNewPlaylist{QStringLiteral("Road")})
                                         << "AddToNewPlaylist(\"Road\")" << 50;
    QTest::newRow("add to existing playlist") << Command(Command::AddToPlaylist{
        QStringLiteral("Tidal"), PlaylistTarget::Existing{QStringLiteral("Jazz"), QStringLiteral("p7")}, 3})
                                              << "AddToPlaylist(\"Tidal\", Existing(\"Jazz\", \"p7\"), 3)" << 51;
    QTest::newRow("add to new playlist without service")
        << Command(Command::AddToPlaylist{std::nullopt, PlaylistTarget::New{QStringLiteral("Road")}, 0})
        << "AddToPlaylist(none, New(\"Road\"), 0)" << 51;
    // The empty braces leave the playlist's id unset, so the name prints in quotes and the id as
    // none.
    QTest::newRow("add to playlist without id")
        << Command(Command::AddToPlaylist{std::nullopt, PlaylistTarget::Existing{QStringLiteral("Jazz"), {}}, 1})
        << "AddToPlaylist(none, Existing(\"Jazz\", none), 1)" << 51;
    QTest::newRow("open alarms") << Command(Command::OpenAlarms{player}) << "OpenAlarms(192.168.1.20:11000)" << 55;
    QTest::newRow("flip alarm") << Command(Command::FlipAlarm{player, 12}) << "FlipAlarm(192.168.1.20:11000, 12)" << 56;
    QTest::newRow("open alarm editor") << Command(Command::OpenAlarmEditor{12}) << "OpenAlarmEditor(12)" << 57;
    QTest::newRow("new alarm") << Command(Command::NewAlarm{false}) << "NewAlarm(false)" << 58;
    // The alarm edits below all expect 59, since the index counts the outer variant; which edit it
    // is shows in the text alone.
    QTest::newRow("use stop time") << Command(Command::EditAlarm{AlarmEdit::UseStopTime{true}})
                                   << "EditAlarm(UseStopTime(true))" << 59;
    QTest::newRow("set duration") << Command(Command::EditAlarm{AlarmEdit::SetDuration{90}})
                                  << "EditAlarm(SetDuration(90))" << 59;
    QTest::newRow("set volume") << Command(Command::EditAlarm{AlarmEdit::SetVolume{100}}) << "EditAlarm(SetVolume(100))"
                                << 59;
    QTest::newRow("set fade in") << Command(Command::EditAlarm{AlarmEdit::SetFadeIn{true}})
                                 << "EditAlarm(SetFadeIn(true))" << 59;
    QTest::newRow("set shuffle") << Command(Command::EditAlarm{AlarmEdit::SetShuffle{false}})
                                 << "EditAlarm(SetShuffle(false))" << 59;
    QTest::newRow("set fall back") << Command(Command::EditAlarm{AlarmEdit::SetFallBack{true}})
                                   << "EditAlarm(SetFallBack(true))" << 59;
    QTest::newRow("load alarm sources") << Command(Command::LoadAlarmSources{}) << "LoadAlarmSources" << 60;
    QTest::newRow("choose alarm source") << Command(Command::ChooseAlarmSource{2}) << "ChooseAlarmSource(2)" << 61;
    QTest::newRow("save alarm") << Command(Command::SaveAlarm{}) << "SaveAlarm" << 62;
    QTest::newRow("delete alarm") << Command(Command::DeleteAlarm{}) << "DeleteAlarm" << 63;
    QTest::newRow("open services page") << Command(Command::OpenServicesPage{player, false})
                                        << "OpenServicesPage(192.168.1.20:11000, false)" << 69;
    QTest::newRow("open shares page") << Command(Command::OpenSharesPage{player, true})
                                      << "OpenSharesPage(192.168.1.20:11000, true)" << 70;
    QTest::newRow("submit shares form") << Command(Command::SubmitSharesForm{5}) << "SubmitSharesForm(5)" << 71;
    QTest::newRow("open player page") << Command(
        Command::OpenPlayerPage{QStringLiteral("WiFi"), QStringLiteral("/wificfg"), player})
                                      << "OpenPlayerPage(\"WiFi\", \"/wificfg\", 192.168.1.20:11000)" << 72;
    QTest::newRow("change form field") << Command(
        Command::ChangeFormField{1, SettingInput::Typed{QStringLiteral("home")}})
                                       << "ChangeFormField(1, Typed(\"home\"))" << 73;
    // The float nearest to 0.1 is not exactly 0.1, so widening it to a double before printing
    // could bring out digits such as 0.10000000149.
    QTest::newRow("change form field slid")
        << Command(Command::ChangeFormField{1, SettingInput::Slid{0.1f}}) << "ChangeFormField(1, Slid(0.1))" << 73;
    QTest::newRow("submit form") << Command(Command::SubmitForm{0}) << "SubmitForm(0)" << 74;
    // The largest 64-bit unsigned value, 2 to the 64th minus 1, which neither a signed number nor
    // a double could carry exactly.
    QTest::newRow("largest menu entry") << Command(Command::ChooseMenuItem{std::numeric_limits<quint64>::max()})
                                        << "ChooseMenuItem(18446744073709551615)" << 64;
    QTest::newRow("go back") << Command(Command::GoBack{}) << "GoBack" << 79;
    QTest::newRow("step volume") << Command(Command::StepVolume{player, -2}) << "StepVolume(192.168.1.20:11000, -2)"
                                 << 80;
}

// Asks for the texts in the open; without that argument describe() replaces them with their
// lengths, as hiddenTexts checks.
void TestCommand::describe()
{
    QFETCH(Command, command);
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(command.describe(Command::Texts::Shown), text);
    QCOMPARE(command.index(), size_t(index));
}

void TestCommand::hiddenTexts()
{
    // The typed text has seven characters, and that count is what remains of it. The setting's
    // number 2 is not a free text and stays.
    const Command typed(Command::ChangeSetting{2, SettingInput::Typed{QStringLiteral("hunter2")}});
    QCOMPARE(typed.describe(), QStringLiteral("ChangeSetting(2, Typed(<7 chars>))"));

    const Command page(
        Command::OpenPlayerPage{QStringLiteral("WiFi"), QStringLiteral("/x?key=secret"), address(u"10.0.0.1")});
    QString logged;
    // The temporary QDebug is destroyed at the end of this statement, so its output is complete in
    // the string before the checks read it. The stream can leave a blank after the value, hence
    // the trimmed() below.
    QDebug(&logged) << page;
    // Streaming has to hide the texts without being asked. "WiFi" becomes 4 characters and the
    // path with its query 13.
    QVERIFY2(!logged.contains(u"secret"), qPrintable(logged));
    QCOMPARE(logged.trimmed(), QStringLiteral("OpenPlayerPage(<4 chars>, <13 chars>, 10.0.0.1:11000)"));

    // Addresses, numbers and flags stay readable.
    QCOMPARE(Command(Command::AddToPlaylist{std::nullopt, PlaylistTarget::New{QStringLiteral("ab")}, 9}).describe(),
             QStringLiteral("AddToPlaylist(none, New(<2 chars>), 9)"));
}

void TestCommand::equality()
{
    const PlayerAddress player = address(u"10.0.0.1");
    // One address is written without a port and one with 11000; they compare equal because the
    // parsed values count, not the spelling.
    QCOMPARE(Command(Command::SelectPlayer{player}), Command(Command::SelectPlayer{address(u"10.0.0.1:11000")}));
    // The payload is the same address in both, so the variant itself has to take part in the
    // comparison.
    QVERIFY(Command(Command::SelectPlayer{player}) != Command(Command::ForgetPlayer{player}));
    QVERIFY(Command(Command::Transport{player, TransportCommand::Seek{1}})
            != Command(Command::Transport{player, TransportCommand::Seek{2}}));
    // An absent setting and an empty text are different messages, although both carry no
    // characters.
    QVERIFY(Command(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}})
            != Command(Command::OpenSettings{QString(), SettingsOpen::Root{}}));

    // Two not-a-number slides carry the same message.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Floating-point rules make a NaN unequal to itself, so a plain member-by-member comparison
    // would fail here. The comparison of slides has to treat two NaNs as a match.
    QCOMPARE(Command(Command::ChangeSetting{0, SettingInput::Slid{nan}}),
             Command(Command::ChangeSetting{0, SettingInput::Slid{nan}}));
    // The special case must not reach further: a NaN against an ordinary number still differs.
    QVERIFY(Command(Command::ChangeSetting{0, SettingInput::Slid{nan}})
            != Command(Command::ChangeSetting{0, SettingInput::Slid{0}}));

    const Command seek(Command::Transport{player, TransportCommand::Seek{95}});
    // A failed QVERIFY leaves the function, which keeps the next line from dereferencing a null
    // pointer.
    QVERIFY(seek.is<Command::Transport>());
    QCOMPARE(seek.as<Command::Transport>()->command.as<TransportCommand::Seek>()->seconds, 95u);
    // Asking for a variant that is not held gives null, so callers can test and fetch in one step.
    QCOMPARE(seek.as<Command::GoBack>(), nullptr);
}

void TestCommand::crossesThreads()
{
    // Queued calls copy their arguments through the meta type system, so the types are registered
    // before the first one is posted.
    corvale::registerCommandMetaTypes();

    QThread worker;
    // Created without a parent, because Qt does not move an object that has one to another thread.
    auto *receiver = new Receiver;
    receiver->moveToThread(&worker);
    // Qt still handles deferred deletions when a thread finishes, so the receiver goes away on the
    // thread it lives on.
    connect(&worker, &QThread::finished, receiver, &QObject::deleteLater);
    worker.start();

    // Collected on this thread, through a queued hop back.
    QList<std::pair<Command, QThread *>> arrivals;
    // Passing this as the context ties the lambda to the test's thread. The list is therefore
    // touched by one thread alone and needs no lock.
    connect(receiver, &Receiver::received, this, [&arrivals](const Command &command, QThread *thread) {
        arrivals.append({command, thread});
    });

    const Command sent(Command::AddToPlaylist{
        QStringLiteral("Qobuz"), PlaylistTarget::Existing{QStringLiteral("Late"), QStringLiteral("9")}, 4});
    // By method name, as a queued call from another thread would name it.
    QVERIFY(QMetaObject::invokeMethod(receiver, "take", Qt::QueuedConnection, Q_ARG(corvale::Command, sent)));
    // Through a queued signal connection.
    Sender sender;
    // The connection type is explicit here; a direct call would run take() on the test's thread
    // and fail the thread check below.
    connect(&sender, &Sender::sent, receiver, &Receiver::take, Qt::QueuedConnection);
    const Command second(Command::Transport{address(u"[::1]:5"), TransportCommand::Volume{-5}});
    emit sender.sent(second);

    // Keeps the event loop running while it waits; the queued answers could not be delivered to
    // this thread otherwise.
    QTRY_COMPARE(arrivals.size(), 2);
    // Both commands were posted from this thread to the same receiver, so they arrive in the order
    // sent: the call by name first, then the signal.
    QCOMPARE(arrivals.at(0).first, sent);
    QCOMPARE(arrivals.at(1).first, second);
    QCOMPARE(arrivals.at(0).second, &worker);
    QCOMPARE(arrivals.at(1).second, &worker);

    // The thread has to be finished before the local QThread is destroyed, so the test waits up to
    // five seconds for it after asking it to quit.
    worker.quit();
    QVERIFY(worker.wait(5000));
}

QTEST_GUILESS_MAIN(TestCommand)
#include "tst_command.moc"
