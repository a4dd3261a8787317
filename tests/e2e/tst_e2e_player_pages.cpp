// The whole program on a player's settings page, in a network namespace of the test's own (the
// player's web pages are on port 80): the window's openSettings callback reads the player's
// /Settings into the window's settingRows; a switch is written as JSON to its group's url and
// the page read again shows what the player now says; a refused write is told and the switch
// goes back to the value last read; the alarms, the Wi-Fi form and the shares fill the rows too.
#include "e2e/harness.h"
#include "support/test_network.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

using namespace std::chrono_literals;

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
            QVERIFY(e2e::waitUntil([&] { return restated.size() > 0; }));
            QVERIFY(!app.settingRows().at(rowOf(app, QStringLiteral("Crossfade"))).on);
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
