// The player's own web pages against the fake player's web listener on port 80, in a network
// namespace of the test's own: the Wi-Fi page read as a form, edited and sent as a browser
// would; a GET form; the network shares with a removal; and pages that go to the browser.
#include "settings/settings_harness.h"

#include "support/test_network.h"

using namespace settingstest;
using corvale::Command;
using corvale::PageKind;
using corvale::SettingInput;
using corvale::SettingsOpen;

namespace {

// Rows of the sample settings' root level.
constexpr quint64 sharesRow = 10;
constexpr quint64 wifiRow = 11;

// A core whose fake player serves its web pages on port 80, as a player does.
struct PagesCore : SettingsCore {
    bool listening = false;
    PagesCore() { listening = fake.player.listen(QHostAddress::LocalHost, 0, 80); }

    bool openSettings()
    {
        if (!listening || !adopt())
            return false;
        send(Command::OpenSettings{std::nullopt, SettingsOpen::Root{}});
        return until([this] { return state().page.is<PageKind::Settings>(); });
    }
    const PageKind::PlayerForm *form() const { return state().page.as<PageKind::PlayerForm>(); }
    QList<fakeplayer::Request> webRequests(const QByteArray &method) const
    {
        QList<fakeplayer::Request> found;
        for (const fakeplayer::Request &request : fake.player.requests())
            if (request.localPort == 80 && request.method == method)
                found.append(request);
        return found;
    }
};

QStringList fieldNames(const bluos::WebForm &form)
{
    QStringList names;
    for (const bluos::FormField &field : form.fields)
        names.append(field.name + u'|' + field.label.value_or(QString()));
    return names;
}

} // namespace

class TestPlayerPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The settings' Wi-Fi row opens the page as a form; the user's edits are sent with the
    // hidden values first, then the fields, each in name order, then the pressed button.
    void wifiPage_data()
    {
        QTest::addColumn<QString>("password"); // typed into the password row; empty: left alone
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("password left alone")
            << QString()
            << QByteArray("mode=client&token=a%26b&ip=192.168.1.50&security=wpa2&ssid=Caf%C3%A9%20%26%20Bar"
                          "&join=Join");
        QTest::newRow("password typed") << QStringLiteral("hunter2 &")
                                        << QByteArray("mode=client&token=a%26b&ip=192.168.1.50&psk=hunter2%20%26"
                                                      "&security=wpa2&ssid=Caf%C3%A9%20%26%20Bar&join=Join");
    }
    void wifiPage()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, body);
        PagesCore core;
        QVERIFY(core.openSettings());
        core.send(Command::PressSettingRow{wifiRow});
        QVERIFY(core.until([&] { return core.form() && !core.form()->form.fields.isEmpty(); }));
        const PageKind::PlayerForm &page = *core.form();
        QCOMPARE(page.title, QStringLiteral("WiFi"));
        QCOMPARE(core.webRequests("GET").first().target, QByteArray("/wificfg?noheader=1"));
        // What the page shows: script markup and the hidden block are no fields.
        QCOMPARE(fieldNames(page.form),
                 (QStringList{"ssid|Network", "security|Security", "psk|Password", "dhcp|Get an address automatically",
                              "ip|Fixed address"}));
        QCOMPARE(page.form.fields.at(0).options.at(2).label, QStringLiteral("Café & Bar"));
        QCOMPARE(page.form.buttons,
                 (QList<bluos::SubmitButton>{{"join", "Join"}, {QString(), QStringLiteral("Scan again")}}));
        QCOMPARE(page.values.value(QStringLiteral("ssid")), QStringLiteral("Home Net"));
        QVERIFY(!page.values.contains(QStringLiteral("psk")));

        core.send(Command::ChangeSetting{0, SettingInput::Chosen{2}});
        core.send(Command::ChangeSetting{3, SettingInput::Pressed{}});
        core.send(Command::ChangeSetting{4, SettingInput::Typed{QStringLiteral("192.168.1.50")}});
        if (!password.isEmpty())
            core.send(Command::ChangeSetting{2, SettingInput::Typed{password}});
        core.forget();
        core.send(Command::PressSettingRow{5});
        QVERIFY(core.until([&] { return !core.webRequests("POST").isEmpty(); }));
        const fakeplayer::Request post = core.webRequests("POST").first();
        QCOMPARE(post.target, QByteArray("/wificfg?noheader=1&step=join"));
        QCOMPARE(post.header("content-type"), std::optional<QByteArray>("application/x-www-form-urlencoded"));
        QCOMPARE(post.body, body);
        // The answer has no form: its header is the notice and the settings come back, read again.
        QVERIFY(core.until([&] { return core.requests("/Settings").size() == 1; }));
        QCOMPARE(core.publisher->toasts, QStringList{QStringLiteral("Joining the network & restarting")});
        QVERIFY(core.state().page.is<PageKind::Settings>());
    }

    // A GET form sends its body as the query, after the action's own; a reply with a form keeps
    // the user on the form page, with the reply's header above it.
    void getForm()
    {
        PagesCore core;
        core.fake.player.webRoute(
            "GET", "/pingtool",
            fakeplayer::Reply::html(200,
                                    "<form method=\"get\" action=\"/ping?noheader=1\"><label for=h>Host</label>"
                                    "<input id=h name=\"host\" value=\"router.local\">"
                                    "<input type=\"submit\" name=\"go\" value=\"Ping\"></form>"));
        core.fake.player.webRoute(
            "GET", "/ping",
            fakeplayer::Reply::html(200,
                                    "<div class=\"bs-header-text\">3 of 3 answered</div>"
                                    "<form method=\"get\" action=\"/ping?noheader=1\"><input name=\"host\" "
                                    "value=\"router.local\"><input type=\"submit\" value=\"Again\"></form>"));
        QVERIFY(core.openSettings());
        core.send(Command::OpenPlayerPage{QStringLiteral("Ping"), QStringLiteral("/pingtool"), core.player()});
        QVERIFY(core.until([&] { return core.form() && !core.form()->form.fields.isEmpty(); }));
        core.send(Command::PressSettingRow{1});
        QVERIFY(core.until([&] { return core.form() && core.form()->note; }));
        QCOMPARE(core.fake.player.requests("/ping").first().method, QByteArray("GET"));
        QCOMPARE(core.fake.player.requests("/ping").first().target,
                 QByteArray("/ping?noheader=1&host=router.local&go=Ping"));
        QCOMPARE(*core.form()->note, QStringLiteral("3 of 3 answered"));
        QCOMPARE(core.form()->form.buttons.first().value, QStringLiteral("Again"));
        QVERIFY(core.publisher->toasts.isEmpty());
    }

    // The shares page lists the checkboxes; removing one posts it to the form's action (its
    // references decoded) with the name encoded byte by byte, then reads the page again.
    void removeShare()
    {
        PagesCore core;
        QVERIFY(core.openSettings());
        core.send(Command::PressSettingRow{sharesRow});
        QVERIFY(core.until([&] { return core.state().page.is<PageKind::Report>(); }));
        const auto &shares =
            std::get<PageKind::Report::NetworkShares>(core.state().page.as<PageKind::Report>()->report);
        QCOMPARE(shares.shares,
                 (QList<bluos::ShareCheckbox>{{"//nas/music", "//nas/music"},
                                              {"//nas/Old & Rare", "Old & Rare"},
                                              {"//backup/spare", "//backup/spare"}}));
        QCOMPARE(shares.removalAction, QStringLiteral("/sharecfg?noheader=1&step=remove"));
        core.forget();
        core.send(Command::PressSettingRow{1});
        QVERIFY(core.until([&] { return core.fake.player.requests("/sharecfg").size() == 2; }));
        const fakeplayer::Request post = core.fake.player.requests("/sharecfg").first();
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.target, QByteArray("/sharecfg?noheader=1&step=remove"));
        QCOMPARE(post.body, QByteArray("remove=Remove+selected+shares&%2F%2Fnas%2FOld%20%26%20Rare=on"));
        QCOMPARE(core.fake.player.requests("/sharecfg").last().method, QByteArray("GET"));
        QCOMPARE(core.publisher->toasts, QStringList{QStringLiteral("Share removed")});
    }

    // A removal the player refuses is told in plain words, naming the share and the player; the
    // page is not read again.
    void refusedShareRemovalIsTold()
    {
        PagesCore core;
        core.fake.player.webRoute("POST", "/sharecfg", fakeplayer::Reply::html(503, "<html>busy</html>"));
        QVERIFY(core.openSettings());
        core.send(Command::PressSettingRow{sharesRow});
        QVERIFY(core.until([&] { return core.state().page.is<PageKind::Report>(); }));
        core.forget();
        core.send(Command::PressSettingRow{1});
        QVERIFY(core.until([&] { return !core.publisher->toasts.isEmpty(); }));
        QCOMPARE(
            core.publisher->toasts,
            QStringList{QStringLiteral("could not remove //nas/Old & Rare: Kitchen answered 503 Service Unavailable")});
        QCOMPARE(core.fake.player.requests("/sharecfg").size(), 1);
    }

    // The services list is read through the API port's redirect; a refresh only ever replaces
    // a services list of the same player that is still shown.
    void servicesPage()
    {
        PagesCore core;
        QVERIFY(core.openSettings());
        core.send(Command::OpenServicesPage{core.player(), false});
        QVERIFY(core.until([&] { return core.state().page.is<PageKind::Report>(); }));
        QCOMPARE(core.requests("/redirectToCp").first().target,
                 QByteArray("/redirectToCp?href=%2Fservices%3Fnoheader%3D1"));
        const auto &services =
            std::get<PageKind::Report::MusicServices>(core.state().page.as<PageKind::Report>()->report).services;
        QCOMPARE(services,
                 (QList<bluos::ServiceEntry>{{"Deezer", "/services/deezer?noheader=1"},
                                             {"TIDAL & Friends", "/services/tidal?noheader=1"}}));
        core.send(Command::OpenHelp{});
        QVERIFY(core.until([&] { return core.state().page.is<PageKind::Help>(); }));
        const quint64 serial = core.state().pageSerial;
        core.send(Command::OpenServicesPage{core.player(), true});
        QVERIFY(core.until([&] { return core.requests("/redirectToCp").size() == 2; }));
        QTest::qWait(100);
        QVERIFY(core.state().page.is<PageKind::Help>());
        QCOMPARE(core.state().pageSerial, serial);
        QVERIFY(core.launches->taken().isEmpty());
    }

    // Pages that cannot be shown as rows open in the browser, on the player's web server.
    void toTheBrowser_data()
    {
        // 0 services that cannot be read, 1 a page without a form, 2 services that list none
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("link");
        QTest::newRow("services not readable") << 0 << QStringLiteral("http://127.0.0.1/services?noheader=1");
        QTest::newRow("services listing none") << 2 << QStringLiteral("http://127.0.0.1/services?noheader=1");
        QTest::newRow("a page without a form") << 1 << QStringLiteral("http://127.0.0.1/about?noheader=1");
    }
    void toTheBrowser()
    {
        QFETCH(int, which);
        QFETCH(QString, link);
        PagesCore core;
        core.fake.player.webRoute("GET", "/about", fakeplayer::Reply::html(200, "<p>Made by people.</p>"));
        if (which == 0)
            core.fake.player.route("GET", "/redirectToCp", fakeplayer::Reply::text(503, "busy"));
        else if (which == 2)
            core.fake.player.route("GET", "/redirectToCp", fakeplayer::Reply::html(200, "<ul></ul>"));
        QVERIFY(core.openSettings());
        if (which != 1)
            core.send(Command::OpenServicesPage{core.player(), false});
        else
            core.send(
                Command::OpenPlayerPage{QStringLiteral("About"), QStringLiteral("/about?noheader=1"), core.player()});
        QVERIFY(core.until([&] { return !core.launches->taken().isEmpty(); }));
        QCOMPARE(core.launches->taken(), QStringList{link});
        // The page the form was opened over is back.
        QVERIFY(core.state().page.is<PageKind::Settings>());
    }
};

int main(int argc, char **argv)
{
    if (const auto failed = corvale::test::runInOwnNamespace(argc, argv))
        return *failed;
    QCoreApplication app(argc, argv);
    TestPlayerPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_player_pages.moc"
