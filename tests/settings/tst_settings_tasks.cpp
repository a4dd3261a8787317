// Reading and writing a player's settings against the fake player: the levels of the settings
// page, a value written as JSON with its re-read, a refused write that puts the old value back,
// a button's notice, and reads that arrive after the user has moved on.
#include "settings/settings_harness.h"

#include "corvale/core/arms.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace settingstest;
using corvale::Command;
using corvale::PageKind;
using corvale::PlayerAddress;
using corvale::SettingInput;
using corvale::SettingsOpen;

namespace {

// Row numbers of the sample root document, counted depth first.
constexpr quint64 rebootRow = 3;
constexpr quint64 crossfadeRow = 6;
constexpr quint64 nameRow = 0;

const PageKind::Settings *settingsPage(const corvale::AppState &state)
{
    return state.page.as<PageKind::Settings>();
}

QJsonObject jsonBody(const fakeplayer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class TestSettingsTasks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Open shows the root; a group pushes its own level, read with its id.
    void openAndPush()
    {
        SettingsCore core;
        QVERIFY(core.adopt());
        core.send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
        QVERIFY(core.until([&] { return settingsPage(core.state()) != nullptr; }));
        QCOMPARE(core.requests("/Settings").size(), 1);
        QCOMPARE(core.requests("/Settings").first().target, QByteArray("/Settings"));
        QCOMPARE(settingsPage(core.state())->subPages.size(), std::size_t(1));
        const quint64 serial = core.state().pageSerial;

        core.send(Command::OpenSettings{QStringLiteral("audio & more"), SettingsOpen::Group{core.player()}});
        QVERIFY(core.until([&] { return settingsPage(core.state())->subPages.size() == 2; }));
        QCOMPARE(core.requests("/Settings").last().target, QByteArray("/Settings?id=audio+%26+more"));
        QCOMPARE(core.state().pageSerial, serial + 1);
        QCOMPARE(settingsPage(core.state())->subPages.back().title, QStringLiteral("audio & more"));
    }

    // A switch written as JSON to its URL: success reads the level again; a failure shows the
    // label and, in plain words, why (no address or socket wording), asks for the row to be put
    // back, and reads nothing.
    void toggleWrite_data()
    {
        QTest::addColumn<int>("status"); // -1: the player has gone, nothing listens at its address
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("rereads");
        QTest::newRow("accepted") << 200 << QString() << 1;
        QTest::newRow("refused with 500")
            << 500 << QStringLiteral("Crossfade: Kitchen answered 500 Internal Server Error") << 0;
        QTest::newRow("the player gone") << -1 << QStringLiteral("Crossfade: Kitchen cannot be reached") << 0;
    }
    void toggleWrite()
    {
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(int, rereads);
        SettingsCore core;
        core.fake.player.route("POST", "/Settings/audio", fakeplayer::Reply::text(status, "no"));
        QVERIFY(core.adopt());
        core.send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
        QVERIFY(core.until([&] { return settingsPage(core.state()) != nullptr; }));
        const quint64 edits = core.context->settingsEditSerial;
        const int pages = core.publisher->page;
        core.forget();
        // Gone: the fake moves to other ports, so nothing answers where the player was.
        if (status < 0)
            QVERIFY(core.fake.player.listen());

        core.send(Command::ChangeSetting{crossfadeRow, SettingInput::Pressed{}});
        if (status >= 0) {
            QVERIFY(core.until([&] { return core.requests("/Settings/audio").size() == 1; }));
            const fakeplayer::Request write = core.requests("/Settings/audio").first();
            QCOMPARE(write.method, QByteArray("POST"));
            QCOMPARE(write.header("content-type"), std::optional<QByteArray>("application/json"));
            QCOMPARE(jsonBody(write), QJsonObject({{"crossfade", "1"}}));
        }
        QVERIFY(core.until([&] { return core.context->settingsEditSerial == edits + 1; }));
        QVERIFY(core.until([&] { return core.requests("/Settings").size() == rereads; }));
        QVERIFY(core.quietOn("/Settings", 200));
        QCOMPARE(int(core.requests("/Settings").size()), rereads);
        if (toast.isEmpty()) {
            QVERIFY(core.publisher->toasts.isEmpty());
        } else {
            QCOMPARE(core.publisher->toasts, QStringList{toast});
            // Published again at once, so that the switch shows what the player last said.
            QVERIFY(core.publisher->page > pages);
        }
        // The page stays the root level of this player either way.
        QCOMPARE(settingsPage(core.state())->subPages.size(), std::size_t(1));
    }

    // A button setting: its value goes to its own URL, the notice is its label and an ellipsis,
    // and the level is read again.
    void buttonPress()
    {
        SettingsCore core;
        core.fake.player.route("POST", "/reboot", fakeplayer::Reply::text(200, "ok"));
        QVERIFY(core.adopt());
        core.send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
        QVERIFY(core.until([&] { return settingsPage(core.state()) != nullptr; }));
        core.forget();
        core.send(Command::PressSettingRow{rebootRow});
        QVERIFY(core.until([&] { return core.requests("/Settings").size() == 1; }));
        QCOMPARE(core.requests("/reboot").size(), 1);
        QCOMPARE(jsonBody(core.requests("/reboot").first()), QJsonObject({{"reboot", "1"}}));
        QCOMPARE(core.publisher->toasts, QStringList{QStringLiteral("Reboot…")});
        // The write came first, then the re-read of the root level (no id).
        const QList<QByteArray> asked = core.asked();
        QCOMPARE(asked, (QList<QByteArray>{"/reboot", "/Settings"}));
    }

    // A typed value written successfully leaves the typed texts only for its own page.
    void typedText_data()
    {
        QTest::addColumn<bool>("samePage");
        QTest::newRow("typed on the page written") << true;
        QTest::newRow("typed texts of another level") << false;
    }
    void typedText()
    {
        QFETCH(bool, samePage);
        SettingsCore core;
        core.fake.player.route("POST", "/Settings/player", fakeplayer::Reply::text(200, "ok"));
        QVERIFY(core.adopt());
        core.send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
        QVERIFY(core.until([&] { return settingsPage(core.state()) != nullptr; }));
        core.send(Command::EditSettingText{nameRow, QStringLiteral("Kitchen & Den")});
        QVERIFY(core.until([&] { return core.state().typedSettings.texts.size() == 1; }));
        if (!samePage)
            core.state().typedSettings.subPageTitle = QStringLiteral("audio");
        const quint64 edits = core.context->settingsEditSerial;
        core.forget();
        core.send(Command::ChangeSetting{nameRow, SettingInput::Typed{QStringLiteral("Kitchen & Den")}});
        QVERIFY(core.until([&] { return core.requests("/Settings").size() == 1; }));
        QCOMPARE(jsonBody(core.requests("/Settings/player").first()), QJsonObject({{"name", "Kitchen & Den"}}));
        QCOMPARE(core.state().typedSettings.texts.isEmpty(), samePage);
        // Typed text is no switch: nothing asks for the rows to be replaced.
        QCOMPARE(core.context->settingsEditSerial, edits);
    }

    // A read that lands after the user moved on changes nothing.
    void lateReads_data()
    {
        QTest::addColumn<int>("mode"); // 0 Open, overtaken by another choice; 2 Reload after leaving
        QTest::newRow("open, another player chosen") << 0;
        QTest::newRow("reload, the page left") << 2;
        QTest::newRow("push, the page left") << 1;
    }
    void lateReads()
    {
        QFETCH(int, mode);
        SettingsCore core;
        Fake other(QStringLiteral("Den"), QStringLiteral("90:56:82:4B:11:08"));
        QVERIFY(core.adopt());
        if (mode != 0) {
            core.send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
            QVERIFY(core.until([&] { return settingsPage(core.state()) != nullptr; }));
        }
        fakeplayer::Reply held = fakeplayer::Reply::xml(QByteArray());
        held.hold = true;
        core.fake.player.route("GET", "/Settings", [held](const fakeplayer::Request &) {
            fakeplayer::Reply reply = held;
            reply.body = fakeplayer::FakePlayer::sample(QStringLiteral("Settings.xml"));
            return reply;
        });
        core.forget();
        const PlayerAddress me = core.player();
        if (mode == 0)
            core.send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
        else if (mode == 1)
            core.send(Command::OpenSettings{QStringLiteral("audio"), SettingsOpen::Group{me}});
        else
            core.send(Command::OpenSettings{std::nullopt, SettingsOpen::Reload{me}});
        QVERIFY(core.until([&] { return core.fake.player.heldCount() == 1; }));
        if (mode == 0) {
            corvale::adoptPlayer(core.context, other.address());
            QVERIFY(core.until([&] { return core.answering(other.address()); }));
            core.send(Command::SelectPlayer{other.address()});
            QVERIFY(core.until([&] { return core.context->selected == other.address(); }));
        } else {
            core.send(Command::OpenHelp{});
            QVERIFY(core.until([&] { return core.state().page.is<PageKind::Help>(); }));
            // A switch was waiting for its re-read.
            ++core.context->settingsEditSerial;
        }
        const quint64 serial = core.state().pageSerial;
        const auto pageIndex = core.state().page.index();
        core.fake.player.release();
        QVERIFY(core.until([&] { return core.fake.player.heldCount() == 0; }));
        QTest::qWait(100);
        QCOMPARE(core.state().page.index(), pageIndex);
        QCOMPARE(core.state().pageSerial, serial);
        QVERIFY(!settingsPage(core.state()));
        if (mode == 2)
            QCOMPARE(core.context->settingsOpenSerial->load(), core.context->settingsEditSerial);
    }

    // A level that cannot be read is told in the log and a notice; the page stays.
    void unreadable()
    {
        SettingsCore core;
        LogLines log;
        core.fake.player.route("GET", "/Settings", fakeplayer::Reply::xml("<status/>"));
        QVERIFY(core.adopt());
        core.send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
        QVERIFY(core.until([&] { return !core.publisher->toasts.isEmpty(); }));
        QCOMPARE(core.publisher->toasts,
                 QStringList{QStringLiteral("could not read settings: Kitchen sent a reply that could not be read")});
        QCOMPARE(log.matching({QStringLiteral("WARN"), QStringLiteral("could not read settings: ")}).size(), 1);
        QVERIFY(core.state().page.is<PageKind::Browse>());
    }
};

QTEST_GUILESS_MAIN(TestSettingsTasks)
#include "tst_settings_tasks.moc"
