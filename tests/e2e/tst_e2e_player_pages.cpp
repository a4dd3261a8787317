// The whole program on a player's settings page, in a network namespace of the test's own (the
// player's web pages are on port 80): the window's openSettings callback reads the player's
// /Settings into the window's settingRows; a switch is written as JSON to its group's url and
// the page read again shows what the player now says; a refused write is told and the switch
// goes back to the value last read; the alarms, the Wi-Fi form and the shares fill the rows too.
// A page belongs to its player: another player chosen takes the page of the one before away at
// once, and nothing on it sends any more; "Show me" on a firmware offer for another player ends
// on that player's upgrade check.
#include "e2e/harness.h"
#include "support/test_network.h"

#include "corvale/core/app_context.h"
#include "corvale/core/player_table.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

using namespace std::chrono_literals;
using fakeplayer::Reply;

namespace {

// The window's row of the setting labelled `label`, or -1.
int rowOf(corvale::AppWindow &app, const QString &label)
{
    const auto &rows = app.settingRows();
    for (int i = 0; i < rows.count(); ++i)
        if (rows.at(i).label == label)
            return i;
    return -1;
}

QStringList kinds(corvale::AppWindow &app)
{
    QStringList found;
    for (int i = 0; i < app.settingRows().count(); ++i)
        found.append(app.settingRows().at(i).kind);
    return found;
}

// Starts the program, adds the fake by its address and waits until it is chosen; its first
// screens may still be on their way when the test opens a page.
bool startChosen(e2e::Harness &h, const fakeplayer::FakePlayer &fake)
{
    QString error;
    if (!h.start(&error)) {
        qWarning() << error;
        return false;
    }
    const QString address = e2e::addressOf(fake);
    h.app().addPlayer(address);
    return e2e::waitUntil([&] { return h.chosen() == address; });
}

// The control named `part` in the settings list's row labelled `label`, or null.
QQuickItem *field(e2e::Harness &h, const QString &label, const char *part)
{
    QQuickItem *row = h.settingRow(label);
    return row ? e2e::Harness::find(row, QString::fromLatin1(part)) : nullptr;
}

// The button of the settings list's row whose button reads `caption`, or null.
QQuickItem *buttonCaptioned(e2e::Harness &h, const QString &caption)
{
    QQuickItem *view = h.item(QStringLiteral("SettingsListTree"));
    auto *content = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content)
        return nullptr;
    for (QQuickItem *row : content->childItems()) {
        QQuickItem *button = e2e::Harness::find(row, QStringLiteral("button"));
        if (button && button->property("text").toString() == caption)
            return button;
    }
    return nullptr;
}

QByteArray sampleSettings()
{
    return fakeplayer::FakePlayer::sample(QStringLiteral("Settings.xml"));
}

// The id of the first settings row that `matches`, -1 for none.
int rowIdWhere(corvale::AppWindow &app, const std::function<bool(const corvale::SettingItem &)> &matches)
{
    for (const corvale::SettingItem &row : app.settingRows().rows())
        if (matches(row))
            return row.rowId;
    return -1;
}
int rowIdOf(corvale::AppWindow &app, const QString &label)
{
    return rowIdWhere(app, [&label](const corvale::SettingItem &row) { return row.label == label; });
}

// Every command the window has sent so far has been served, and so have the commands those sent
// in turn, `rounds` deep: an address the program refuses goes through the same queue, and its
// notice comes back once everything sent before it has been served.
bool commandsServed(corvale::AppWindow &app, int rounds = 4)
{
    for (int round = 1; round <= rounds; ++round) {
        const QString text = QStringLiteral("no address %1").arg(round);
        app.addPlayer(text);
        if (!e2e::waitUntil([&] { return app.toastText() == text + QStringLiteral(" is not an address"); }))
            return false;
    }
    return true;
}

// What the fake was asked besides its polls and the covers of its queue (read ahead whoever is
// chosen), as "path?query".
QStringList askedBesidesPolls(const fakeplayer::FakePlayer &fake)
{
    QStringList targets;
    for (const fakeplayer::Request &request : fake.requests())
        if (request.path != "/Status" && request.path != "/SyncStatus" && request.path != "/Artwork")
            targets.append(QString::fromUtf8(request.target));
    return targets;
}

} // namespace

class TestEndToEndSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    void toggleRoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        QTest::newRow("refused with 500") << 500;
    }
    void toggleRoad()
    {
        QFETCH(int, status);
        const auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        // The player keeps what is written to it and shows it in its next /Settings.
        auto document = std::make_shared<QByteArray>(sampleSettings());
        QVERIFY(document->contains(
            "id=\"crossfade\" name=\"crossfade\" class=\"boolean\" displayName=\"Crossfade\" value=\"0\""));
        fake->route("GET", "/Settings",
                    [document](const fakeplayer::Request &) { return fakeplayer::Reply::xml(*document); });
        fake->route("POST", "/Settings/audio", [document, status](const fakeplayer::Request &request) {
            if (status != 200)
                return fakeplayer::Reply::text(status, "busy");
            const QJsonObject written = QJsonDocument::fromJson(request.body).object();
            document->replace("name=\"crossfade\" class=\"boolean\" displayName=\"Crossfade\" value=\"0\"",
                              QByteArray("name=\"crossfade\" class=\"boolean\" displayName=\"Crossfade\" value=\"")
                                  + written.value(u"crossfade").toString().toUtf8() + '"');
            return fakeplayer::Reply::text(200, "");
        });
        e2e::Harness h(m_store.filePath(QStringLiteral("settings-%1").arg(status)));
        QVERIFY(startChosen(h, *fake));

        corvale::AppWindow &app = h.app();
        app.openSettings();
        QVERIFY2(e2e::waitUntil([&] { return app.settingsOpen() && rowOf(app, QStringLiteral("Crossfade")) >= 0; }),
                 "the settings rows did not fill");
        // Rows, not links: the group's url is where the switch is written.
        const int row = rowOf(app, QStringLiteral("Crossfade"));
        QCOMPARE(app.settingRows().at(row).kind, QStringLiteral("boolean"));
        QVERIFY(!app.settingRows().at(row).on);
        QCOMPARE(app.settingRows().at(rowOf(app, QStringLiteral("Network shares"))).kind, QStringLiteral("link"));
        const int rowId = app.settingRows().at(row).rowId;
        const int serial = app.pageSerial();
        const int toasts = app.toastSerial();
        QSignalSpy restated(&app.settingRows(), &corvale::ListModelBase::restated);
        QSignalSpy resets(&app.settingRows(), &QAbstractItemModel::modelReset);
        const auto reads = fake->requests("/Settings").size();

        app.toggleSetting(rowId);
        QVERIFY(e2e::waitUntil([&] { return fake->requests("/Settings/audio").size() == 1; }));
        const fakeplayer::Request write = fake->requests("/Settings/audio").first();
        QCOMPARE(write.method, QByteArray("POST"));
        QCOMPARE(write.header("content-type"), std::optional<QByteArray>("application/json"));
        QCOMPARE(write.body, QByteArray("{\"crossfade\":\"1\"}"));
        if (status == 200) {
            // Read again, and the switch shows the player's new value.
            QVERIFY2(e2e::waitUntil([&] {
                         return fake->requests("/Settings").size() == reads + 1 && !h.app().working()
                             && app.settingRows().at(rowOf(app, QStringLiteral("Crossfade"))).on;
                     }),
                     "the row did not follow the player");
            QCOMPARE(fake->requests("/Settings").size(), reads + 1);
            QCOMPARE(app.toastSerial(), toasts);
        } else {
            QVERIFY(e2e::waitUntil([&] { return app.toastSerial() > toasts; }));
            QVERIFY2(app.toastText().startsWith(u"Crossfade: "), qPrintable(app.toastText()));
            QVERIFY2(app.toastText().contains(u"500"), qPrintable(app.toastText()));
            // The rows are told again, in place, with the value last read: the switch shows it.
            // (They were told once already, as the flip showed what was asked, before the refusal.)
            QVERIFY2(e2e::waitUntil([&] { return !app.settingRows().at(rowOf(app, QStringLiteral("Crossfade"))).on; }),
                     "the refused switch did not come back");
            QVERIFY(restated.size() > 0);
            QTest::qWait(200);
            QCOMPARE(fake->requests("/Settings").size(), reads);
        }
        // Either way the page stays (no reset, the same page serial) and goes on following the
        // player: its status moves the sleep row.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(app.pageSerial(), serial);
        fake->setStatus(e2e::statusWith("after-write", {{"sleep", "15"}}), "after-write");
        QVERIFY2(e2e::waitUntil([&] {
                     const int sleepRow = rowOf(app, QStringLiteral("Sleep timer"));
                     return sleepRow >= 0 && app.settingRows().at(sleepRow).valueText == u"15 min";
                 }),
                 "the sleep row stopped following the player");
    }

    // The other pages reached from the settings put their rows up in the same list.
    void playerPagesFillTheRows()
    {
        const auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        QVERIFY(fake->listen(QHostAddress::LocalHost, 0, 80));
        e2e::Harness h(m_store.filePath(QStringLiteral("pages")));
        QVERIFY(startChosen(h, *fake));
        corvale::AppWindow &app = h.app();
        const auto openFromSettings = [&](const QString &label) {
            app.openSettings();
            if (!e2e::waitUntil([&] { return app.settingsOpen() && rowOf(app, label) >= 0; }))
                return false;
            const int serial = app.pageSerial();
            app.pressSetting(app.settingRows().at(rowOf(app, label)).rowId);
            return e2e::waitUntil([&] { return app.pageSerial() > serial && rowOf(app, label) < 0; });
        };

        QVERIFY(openFromSettings(QStringLiteral("Alarms")));
        QVERIFY(e2e::waitUntil([&] { return rowOf(app, QStringLiteral("New alarm…")) >= 0; }));
        QCOMPARE(app.pageTitle(), QStringLiteral("Alarms"));
        QCOMPARE(kinds(app), (QStringList{"none", "boolean", "boolean", "link", "link"}));
        QVERIFY(app.settingRows().at(1).on && !app.settingRows().at(2).on);

        QVERIFY(openFromSettings(QStringLiteral("Wi-Fi")));
        QVERIFY(e2e::waitUntil([&] { return rowOf(app, QStringLiteral("Fixed address")) >= 0; }));
        QCOMPARE(app.pageTitle(), QStringLiteral("WiFi"));
        QCOMPARE(kinds(app), (QStringList{"list", "list", "password", "boolean", "text", "button", "button"}));
        QCOMPARE(app.settingRows().at(0).valueText, QStringLiteral("Home Net"));
        // The page's own words for its choices, also where a label follows its radio button.
        QCOMPARE(app.settingRows().at(1).options, (QStringList{"WPA2 Personal", "None"}));

        app.goBack();
        QVERIFY(openFromSettings(QStringLiteral("Network shares")));
        QVERIFY(e2e::waitUntil([&] { return rowOf(app, QStringLiteral("Add a share")) >= 0; }));
        QCOMPARE(kinds(app), (QStringList{"button", "button", "button", "link"}));
        QCOMPARE(app.settingRows().at(1).label, QStringLiteral("Old & Rare"));
    }

    // The Wi-Fi form filled in through the window as a user does, moving between the fields and
    // flipping a switch on the way: every typed field stays shown and goes out with the form.
    void wifiFormSendsEveryTypedField()
    {
        const auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        QVERIFY(fake->listen(QHostAddress::LocalHost, 0, 80));
        e2e::Harness h(m_store.filePath(QStringLiteral("wifi")));
        QVERIFY(startChosen(h, *fake));
        corvale::AppWindow &app = h.app();
        h.window()->requestActivate();
        app.openSettings();
        QVERIFY(e2e::waitUntil([&] { return h.settingRow(QStringLiteral("Wi-Fi")) != nullptr; }));
        QTest::qWait(300); // the page's fades
        QVERIFY(h.click(h.settingRow(QStringLiteral("Wi-Fi"))));
        QVERIFY(e2e::waitUntil([&] { return field(h, QStringLiteral("Fixed address"), "field") != nullptr; }));
        QCOMPARE(app.pageTitle(), QStringLiteral("WiFi"));
        QTest::qWait(300);

        const auto typeInto = [&](const QString &label, const char *kind, const QString &text) {
            QQuickItem *input = field(h, label, kind);
            QVERIFY(input);
            QVERIFY(h.click(input));
            h.type(text);
            h.key(Qt::Key_Tab);
        };
        typeInto(QStringLiteral("Fixed address"), "field", QStringLiteral("192.0.2.50"));
        QCOMPARE(field(h, QStringLiteral("Fixed address"), "field")->property("text").toString(),
                 QStringLiteral("192.0.2.50"));
        typeInto(QStringLiteral("Password"), "password", QStringLiteral("secret"));
        // The switch and the list build the rows anew: what was typed is in them.
        QVERIFY(h.click(field(h, QStringLiteral("Get an address automatically"), "switch")));
        QVERIFY(e2e::waitUntil([&] {
            QQuickItem *toggle = field(h, QStringLiteral("Get an address automatically"), "switch");
            return toggle && !toggle->property("checked").toBool();
        }));
        QQuickItem *security = field(h, QStringLiteral("Security"), "choice");
        QVERIFY(security);
        security->forceActiveFocus(Qt::TabFocusReason);
        h.key(Qt::Key_Down);
        QVERIFY(e2e::waitUntil([&] {
            QQuickItem *choice = field(h, QStringLiteral("Security"), "choice");
            return choice && choice->property("currentText").toString() == u"None";
        }));
        QCOMPARE(field(h, QStringLiteral("Fixed address"), "field")->property("text").toString(),
                 QStringLiteral("192.0.2.50"));
        QTest::qWait(300);
        QVERIFY(!h.shoot(true, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-wifi-form.png")))
                     .isNull());

        fake->clearRequests();
        QQuickItem *join = buttonCaptioned(h, QStringLiteral("Join"));
        QVERIFY(join);
        QVERIFY(h.click(join));
        QVERIFY2(e2e::waitUntil([&] { return !fake->requests("/wificfg").isEmpty(); }), "the form was not sent");
        const fakeplayer::Request sent = fake->requests("/wificfg").constFirst();
        QCOMPARE(sent.method, QByteArray("POST"));
        // Hidden values, then the fields in name order (an unticked box is left out), the button last.
        QCOMPARE(sent.body,
                 QByteArray("mode=client&token=a%26b&ip=192.0.2.50&psk=secret&security=none"
                            "&ssid=Home%20Net&join=Join"));
        QVERIFY(e2e::waitUntil([&] { return app.toastText().startsWith(u"Joining the network"); }));
    }

    // On a slow player, a second press of a form's button while the first is out sends nothing,
    // and another button of the form goes once the first is answered. (Scan, pressed while Join
    // was out, was once never sent.)
    void eachButtonOfAFormGoesOnce()
    {
        const auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        QVERIFY(fake->listen(QHostAddress::LocalHost, 0, 80));
        Reply answer = Reply::html(200,
                                   "<html><body><div data-role=\"header\"><div class=\"bs-header-text\">"
                                   "Joining the network</div></div></body></html>");
        answer.hold = true;
        fake->webRoute("POST", "/wificfg", answer);
        e2e::Harness h(m_store.filePath(QStringLiteral("buttons")));
        QVERIFY(startChosen(h, *fake));
        h.window()->requestActivate();
        h.app().openSettings();
        QVERIFY(e2e::waitUntil([&] { return h.settingRow(QStringLiteral("Wi-Fi")) != nullptr; }));
        QTest::qWait(300); // the page's fades
        QVERIFY(h.click(h.settingRow(QStringLiteral("Wi-Fi"))));
        QVERIFY(e2e::waitUntil([&] { return buttonCaptioned(h, QStringLiteral("Scan again")) != nullptr; }));
        QTest::qWait(300);
        fake->clearRequests();
        QVERIFY(h.click(buttonCaptioned(h, QStringLiteral("Join"))));
        QVERIFY(e2e::waitUntil([&] { return fake->heldCount() == 1; }));
        e2e::readQuestion();
        QVERIFY(h.click(buttonCaptioned(h, QStringLiteral("Join"))));
        e2e::readQuestion();
        QVERIFY(h.click(buttonCaptioned(h, QStringLiteral("Scan again"))));
        QTest::qWait(300);
        QCOMPARE(fake->requests("/wificfg").size(), 1);
        fake->release();
        QVERIFY2(e2e::waitUntil([&] {
                     fake->release();
                     return fake->requests("/wificfg").size() == 2;
                 }),
                 "the second button was not sent");
        QTest::qWait(300);
        const QList<fakeplayer::Request> sent = fake->requests("/wificfg");
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0).body.endsWith("&join=Join"));
        QVERIFY(!sent.at(1).body.contains("join=Join"));
        fake->release();
    }

    // Another player chosen, one slow to give its screens, while a page of the player chosen
    // before is open: the page goes at once, before the new player has answered anything of its
    // screens, and the main area says that they are on their way. Presses on the page that was
    // left, still on their way to the program, send nothing to the player it belonged to.
    void switchAwayLeavesNothingThatSends_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("settings") << QStringLiteral("settings");
        QTest::newRow("alarms") << QStringLiteral("alarms");
        QTest::newRow("alarm editor") << QStringLiteral("alarm editor");
        QTest::newRow("upgrade check") << QStringLiteral("upgrade check");
        QTest::newRow("Wi-Fi form") << QStringLiteral("wifi");
    }

    void switchAwayLeavesNothingThatSends()
    {
        QFETCH(QString, page);
        const auto kitchen = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(kitchen);
        // Its web pages on port 80, where the program looks for them.
        QVERIFY(kitchen->listen(QHostAddress::LocalHost, 0, 80));
        const auto study = e2e::startFake(QStringLiteral("Study"));
        QVERIFY(study);
        fakeplayer::Reply held =
            fakeplayer::Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Configuration.xml")));
        held.hold = true;
        study->route("GET", "/ui/Configuration", held);
        e2e::Harness h(m_store.filePath(QStringLiteral("switch-away-") + page));
        QVERIFY(startChosen(h, *kitchen));
        const QString studyAddress = e2e::addressOf(*study);
        h.app().addPlayer(studyAddress);
        QVERIFY2(e2e::waitUntil([&] { return h.answering(studyAddress); }), "Study did not answer");
        corvale::AppWindow &app = h.app();
        const auto openFromSettings = [&](const QString &label, const QString &landed) {
            app.openSettings();
            if (!e2e::waitUntil([&] { return app.settingsOpen() && rowIdOf(app, label) >= 0; }))
                return false;
            app.pressSetting(rowIdOf(app, label));
            return e2e::waitUntil([&] { return rowIdOf(app, landed) >= 0; });
        };

        // The page of Kitchen, and the presses on it that come too late.
        std::vector<std::function<void()>> presses;
        if (page == u"settings") {
            app.openSettings();
            QVERIFY(e2e::waitUntil([&] { return app.settingsOpen() && rowOf(app, QStringLiteral("Crossfade")) >= 0; }));
            const int crossfade = rowIdOf(app, QStringLiteral("Crossfade"));
            const int replayGain = rowIdOf(app, QStringLiteral("Replay Gain"));
            presses = {[&app, crossfade] { app.toggleSetting(crossfade); },
                       [&app, replayGain] { app.chooseSettingOption(replayGain, 1); },
                       [&app, crossfade] { app.pressSetting(crossfade); }};
        } else if (page == u"alarms" || page == u"alarm editor") {
            QVERIFY(openFromSettings(QStringLiteral("Alarms"), QStringLiteral("New alarm…")));
            const int first = rowIdOf(app, QStringLiteral("07:05"));
            QVERIFY(first >= 0);
            if (page == u"alarms") {
                presses = {[&app, first] { app.toggleSetting(first); },
                           [&app] { app.pressSetting(rowIdOf(app, QStringLiteral("New alarm…"))); }};
            } else {
                app.pressSetting(first);
                QVERIFY(
                    e2e::waitUntil([&] { return app.alarmEditorOpen() && rowIdOf(app, QStringLiteral("Save")) >= 0; }));
                QVERIFY(e2e::waitUntil([&] { return h.item(QStringLiteral("AlarmEditorTree")) != nullptr; }));
                const int save = rowIdOf(app, QStringLiteral("Save"));
                const int remove = rowIdOf(app, QStringLiteral("Delete this alarm"));
                presses = {[&app] { app.setAlarmStart(8, 15); }, [&app] { app.toggleAlarmDay(0); },
                           [&app, save] { app.pressSetting(save); }, [&app, remove] { app.pressSetting(remove); }};
            }
        } else if (page == u"upgrade check") {
            // Asked once about firmware when it was added, Kitchen has an update ready from now on.
            QVERIFY(e2e::waitUntil([&] { return e2e::asked(*kitchen, "/upgrade", "upgrade=check") >= 1; }));
            kitchen->offerFirmware(QStringLiteral("4.4.2"));
            app.openHelp();
            QVERIFY(e2e::waitUntil([&] { return rowIdOf(app, QStringLiteral("Upgrade Check")) >= 0; }));
            app.pressSetting(rowIdOf(app, QStringLiteral("Upgrade Check")));
            QVERIFY(e2e::waitUntil([&] { return rowIdOf(app, QStringLiteral("Install update")) >= 0; }));
            const int install = rowIdOf(app, QStringLiteral("Install update"));
            presses = {[&app, install] { app.pressSetting(install); }, [&app] { app.answerUpdate(true); }};
        } else {
            QVERIFY(openFromSettings(QStringLiteral("Wi-Fi"), QStringLiteral("Fixed address")));
            const int address = rowIdOf(app, QStringLiteral("Fixed address"));
            const int join = rowIdWhere(
                app, [](const corvale::SettingItem &row) { return row.kind == u"button" && row.valueText == u"Join"; });
            QVERIFY(join >= 0);
            presses = {[&app, address] { app.editSettingText(address, QStringLiteral("192.0.2.9")); },
                       [&app, join] { app.pressSetting(join); }};
        }
        QVERIFY(app.settingsOpen());
        QVERIFY(e2e::waitUntil([&] { return h.item(QStringLiteral("SettingsListTree")) != nullptr; }));

        kitchen->clearRequests();
        app.selectPlayer(studyAddress);
        QVERIFY2(e2e::waitUntil([&] {
                     QQuickItem *empty = h.item(QStringLiteral("MainEmptyStateTree"));
                     return !app.settingsOpen() && !app.alarmEditorOpen()
                         && h.item(QStringLiteral("SettingsListTree")) == nullptr
                         && h.item(QStringLiteral("AlarmEditorTree")) == nullptr && empty && empty->isVisible()
                         && app.emptyTitle() == u"Asking Study for its screens";
                 }),
                 qPrintable(QStringLiteral("the window shows \"%1\" (\"%2\")").arg(app.pageTitle(), app.emptyTitle())));
        // All that before Study has said what it offers.
        QVERIFY2(e2e::waitUntil([&] { return study->heldCount() == 1; }), "Study was not asked what it offers");

        for (const auto &press : presses)
            press();
        QVERIFY(commandsServed(app));
        QVERIFY(!app.settingsOpen() && !app.alarmEditorOpen());
        QVERIFY2(app.firmwarePlayerName().isEmpty(), "an update of Kitchen was asked about");
        const QString kitchenAddress = e2e::addressOf(*kitchen);
        const int underWay = h.onCore([&kitchenAddress](corvale::AppContext &context) {
            const auto address = corvale::parsePlayerAddress(kitchenAddress);
            const corvale::PlayerRecord *record = address ? corvale::findPlayer(context, *address) : nullptr;
            return record ? int(record->underWay.commands.size()) : -1;
        });
        QCOMPARE(underWay, 0);
        QVERIFY2(askedBesidesPolls(*kitchen).isEmpty(), qPrintable(askedBesidesPolls(*kitchen).join(u", ")));

        // Study answers: its home screen shows, and still nothing went to Kitchen.
        study->release();
        QVERIFY2(e2e::waitUntil([&] { return app.pageTitle() == u"Home" && app.emptyTitle().isEmpty(); }),
                 qPrintable(app.pageTitle()));
        QCOMPARE(h.chosen(), studyAddress);
        QVERIFY2(askedBesidesPolls(*kitchen).isEmpty(), qPrintable(askedBesidesPolls(*kitchen).join(u", ")));
    }

    // "Show me" on a firmware offer for a player other than the chosen one: that player is chosen
    // and the page ends on its upgrade check, with the update to install, whether its home screen
    // comes at once or only after the check.
    void showMeEndsOnTheUpgradeCheck_data()
    {
        QTest::addColumn<bool>("homeLate");
        QTest::newRow("its home screen at once") << false;
        QTest::newRow("its home screen late") << true;
    }

    void showMeEndsOnTheUpgradeCheck()
    {
        QFETCH(bool, homeLate);
        const auto living = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(living);
        const auto kitchen = e2e::startFake(QStringLiteral("Kitchen"));
        QVERIFY(kitchen);
        kitchen->offerFirmware(QStringLiteral("4.4.2"));
        fakeplayer::Reply home = fakeplayer::Reply::xml(fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml")));
        home.hold = homeLate;
        kitchen->route("GET", "/ui/Home", home);
        e2e::Harness h(m_store.filePath(QStringLiteral("show-me-%1").arg(homeLate ? "late" : "at-once")));
        QVERIFY(startChosen(h, *living));
        h.window()->requestActivate();
        corvale::AppWindow &app = h.app();
        QVERIFY(e2e::waitUntil([&] { return app.pageTitle() == u"Home"; }));
        const QString kitchenAddress = e2e::addressOf(*kitchen);
        app.addPlayer(kitchenAddress);

        QQuickItem *showMe = nullptr;
        QVERIFY2(e2e::waitUntil([&] {
                     showMe = e2e::Harness::find(h.item(QStringLiteral("FirmwareOfferTree")), QStringLiteral("accept"));
                     return showMe && showMe->isVisible() && app.offerPlayerName() == u"Kitchen";
                 }),
                 "no update was offered for Kitchen");
        e2e::readQuestion();
        QVERIFY(h.click(showMe));
        QVERIFY2(e2e::waitUntil([&] {
                     return h.chosen() == kitchenAddress && app.pageTitle() == u"Upgrade Check"
                         && rowIdOf(app, QStringLiteral("Install update")) >= 0;
                 }),
                 qPrintable(QStringLiteral("the window shows \"%1\"").arg(app.pageTitle())));
        if (homeLate) {
            QVERIFY2(e2e::waitUntil([&] { return kitchen->heldCount() == 1; }),
                     "Kitchen's home screen was not asked for");
            kitchen->release();
        }
        // Kitchen's home screen has landed under the page, and what it brought has been shown.
        QVERIFY2(e2e::waitUntil([&] {
                     return h.onCore([&kitchenAddress](corvale::AppContext &context) {
                         const corvale::AppState &state = context.state;
                         return state.screensPlayer && state.screensPlayer->toString() == kitchenAddress
                             && state.topScreen() && state.topScreen()->path == u"/ui/Home";
                     });
                 }),
                 "Kitchen's home screen did not come");
        QVERIFY(commandsServed(app, 1));
        QCOMPARE(app.pageTitle(), QStringLiteral("Upgrade Check"));
        QVERIFY(app.settingsOpen());
        QVERIFY(rowIdOf(app, QStringLiteral("Install update")) >= 0);
        QCOMPARE(h.chosen(), kitchenAddress);
        // The way back leads to Kitchen's home screen.
        app.goBack();
        QVERIFY(e2e::waitUntil([&] { return app.pageTitle() == u"Help"; }));
    }
};

int main(int argc, char **argv)
{
    if (const auto failed = corvale::test::runInOwnNamespace(argc, argv))
        return *failed;
    QGuiApplication app(argc, argv);
    TestEndToEndSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_e2e_player_pages.moc"
