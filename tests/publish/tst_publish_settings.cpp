// The settings page and the alarms page: the rows each builds from a player's settings tree or
// alarm list, the texts that describe an alarm, how the alarm being edited meets a freshly read
// list, and both pages published through the core's publisher into a real window object.
#include "bluos/documents/settings.h"
#include "bluos/documents/statusfields.h"
#include "corvale/publish/alarm_rows.h"
#include "corvale/publish/core_publisher.h"
#include "corvale/publish/keyword_icons.h"
#include "corvale/publish/settings_rows.h"
#include "corvale/window/app_window.h"
#include "publisher_on_window.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>

using namespace corvale;

namespace {

// The drawings of the rows' icons, named by their kinds.
QUrl kindIcon(int kind)
{
    // Keeps the kind number readable in the URL, so a check such as kindIcon(33) compares the kind
    // a builder picked for its row.
    return QUrl(QStringLiteral("image://icon/k%1").arg(kind));
}
// The same mapping in the form the row builders take, which lets the tests compare a row's icon
// with kindIcon() directly.
const corvale::IconUrl rowIcons = [](quint8 kind) { return kindIcon(kind); };

using publishtest::settle;

// Turns a fragment of settings XML into nodes by wrapping it in the root element and running the
// real document reader, so the row tests start from what a player's answer would give. A test body
// therefore holds just the settings and groups it is about.
std::vector<bluos::SettingsNode> nodesOf(const QString &body)
{
    const QByteArray xml = QStringLiteral("<settings>%1</settings>").arg(body).toUtf8();
    auto read = bluos::readSettingsDocument(xml, QStringLiteral("http://127.0.0.1:11000"));
    // A helper that returns a value cannot use QVERIFY, which leaves the function with a plain
    // return. A fixture that does not parse ends the whole run instead of giving misleading row
    // failures.
    if (!read)
        qFatal("fixture settings do not read");
    return std::move(read->nodes);
}

// days as seven characters, Sunday first.
std::array<bool, 7> daysOf(const QString &text)
{
    // Starts with no day set and reads the characters 0 to 6, so the text needs at least seven.
    // Anything but '1' leaves a day off: "0111110" sets days 1 to 5, Monday to Friday.
    std::array<bool, 7> days{};
    for (int i = 0; i < 7; ++i)
        days[std::size_t(i)] = text.at(i) == u'1';
    return days;
}

// A plain alarm: 15 minutes long, volume 25, switched on, with no days, no end time and no source
// set here. Tests change the one or two fields they are about. Id 0 stands for an alarm the player
// does not have yet, which is how the editor tests make a new one.
bluos::Alarm alarm(quint32 id, quint8 hour, quint8 minute)
{
    bluos::Alarm a;
    a.id = id;
    a.hour = hour;
    a.minute = minute;
    a.duration = 15;
    a.volume = 25;
    a.enable = true;
    return a;
}

const PlayerAddress kitchen = *parsePlayerAddress(u"127.0.0.1:11000");
// Has no entry among the fixture's players. It serves to show that text typed for one player does
// not turn up on another's page.
const PlayerAddress office = *parsePlayerAddress(u"127.0.0.2:11000");

// Built so that one page covers the main cases: a list whose second option has no caption, a range
// that waits for a list value which is not the current one, a sleep timer, a text, and a group
// without children. The tests find rows by position (Audio 0, Mode 1, Level 2, Sleep timer 3, Room
// name 4, Network 5), so adding or moving a setting shifts their checks.
const QString settingsPage = QStringLiteral(
    R"(<menuGroup id="audio" displayName="Audio">
         <setting id="mode" name="mode" class="list" displayName="Mode" value="auto">
           <value name="auto" displayName="Automatic"/><value name="manual"/>
         </setting>
         <setting id="level" name="level" class="range" displayName="Level" value="-3.5">
           <dependsOn name="mode" value="manual"/>
           <value min="-10" max="10" units="dB"/>
         </setting>
         <setting id="sleep" class="sleep" displayName="Sleep timer"/>
         <setting id="room" name="room" class="text" displayName="Room name" value="Kitchen"/>
       </menuGroup>
       <menuGroup id="network" displayName="Network"/>)");

// The window, context and publisher come from the base. On top of them this adds one known player
// whose last status carries a sleep timer, since the sleep row takes its value from the player's
// status and not from the settings tree.
struct Fixture : publishtest::PublisherOnWindow {
    Fixture()
    {
        start();
        bluos::Status status;
        status.sleep = QStringLiteral("15");
        // Stored in the player's entry in the context, so a test can later change the same status
        // through context->players and publish again.
        addPlayer(kitchen, QStringLiteral("Kitchen")).lastStatus = status;
    }

    // Reads the labels out of the window's own model, headings included, so it shows a published
    // page once settle() has delivered it.
    QStringList shownLabels()
    {
        QStringList labels;
        for (int i = 0; i < window.settingRows().count(); ++i)
            labels.append(window.settingRows().at(i).label);
        return labels;
    }
};

} // namespace

// Most tests call the row builders directly with small fixtures and compare the returned rows,
// which needs no window or event loop. The last one sends both pages through the publisher and
// reads the window, checking what the builders cannot: which of the state's parts are used, and
// which panel is open.
class TestPublishSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each case is a settings fragment, the row to look at and what that row must hold. The row
    // number is also compared with the row's id, and headings take no id, so a body must not put a
    // titled group with children ahead of the row under test.
    void settingRow_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("sleep"); // the player's sleep field; "-" for no status
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("chosen");

        // A list that stands at "auto". It comes first in the body, so the setting that depends on
        // it is row 1 in the next two cases.
        const QString modes = QStringLiteral(
            R"(<setting id="mode" name="mode" class="list" value="auto"><value name="auto"/><value name="manual"/></setting>)");
        // The list is at "auto" and "manual" is wanted. The row is disabled and its detail gives
        // the reason in place of the description "Tone", but it still shows its own value, "on".
        QTest::newRow("dependency unmet")
            << modes
                + QStringLiteral(
                    R"(<setting id="eq" class="boolean" value="1" description="Tone"><dependsOn name="mode" value="manual"/></setting>)")
            << 1 << "-"
            << "boolean"
            << "Needs mode set to manual"
            << "on" << true << false << 0;
        // With the wanted value in place the row is enabled and the description returns as the
        // detail.
        QTest::newRow("dependency met")
            << modes
                + QStringLiteral(
                    R"(<setting id="eq" class="boolean" value="0" description="Tone"><dependsOn name="mode" value="auto"/></setting>)")
            << 1 << "-"
            << "boolean"
            << "Tone"
            << "" << false << true << 0;
        // The setting waited for is not on this page, so the condition cannot be met. With no
        // caption to look up, the text falls back to the raw name and value.
        QTest::newRow("dependency on another sub-page")
            << QStringLiteral(R"(<setting id="eq" class="boolean"><dependsOn name="elsewhere" value="1"/></setting>)")
            << 0 << "-"
            << "boolean"
            << "Needs elsewhere set to 1"
            << "" << false << false << 0;
        // The setting waited for is named by its caption, and the value by what its row shows.
        QTest::newRow("dependency on a switch") << QStringLiteral(
            R"(<setting id="crossfade" name="crossfade" class="boolean" displayName="Crossfade" value="0"/>
                      <setting id="d" class="range" value="5"><dependsOn name="crossfade" value="1"/></setting>)")
                                                << 1 << "-"
                                                << "range"
                                                << "Needs Crossfade on"
                                                << "5" << false << false << 0;
        // The mirror case: a switch that is on while "0" is wanted reads as "off", rather than as
        // "set to 0".
        QTest::newRow("dependency on a switch being off") << QStringLiteral(
            R"(<setting id="crossfade" name="crossfade" class="boolean" displayName="Crossfade" value="1"/>
                      <setting id="d" class="range" value="5"><dependsOn name="crossfade" value="0"/></setting>)")
                                                          << 1 << "-"
                                                          << "range"
                                                          << "Needs Crossfade off"
                                                          << "5" << false << false << 0;
        // The option's caption "Album" is shown, not the stored "album". An option without a
        // caption shows its name, as "manual" does in the first case.
        QTest::newRow("dependency on a list's option") << QStringLiteral(
            R"(<setting id="gain" name="gain" class="list" displayName="Replay Gain" value="off">
                        <value name="off" displayName="Off"/><value name="album" displayName="Album"/></setting>
                      <setting id="d" class="range" value="5"><dependsOn name="gain" value="album"/></setting>)")
                                                       << 1 << "-"
                                                       << "range"
                                                       << "Needs Replay Gain set to Album"
                                                       << "5" << false << false << 0;

        // The setting has no value of its own. What the row shows in these cases comes from the
        // sleep column, which settingRow() turns into a status.
        const QString sleep = QStringLiteral(R"(<setting id="sleep" class="sleep" description="Stops playing"/>)");
        QTest::newRow("sleep without status") << sleep << 0 << "-"
                                              << "cycle"
                                              << "Stops playing"
                                              << "Off" << false << true << 0;
        QTest::newRow("sleep empty") << sleep << 0 << ""
                                     << "cycle"
                                     << "Stops playing"
                                     << "Off" << false << true << 0;
        // The field must be a number as a whole. "15 min" is not read as 15 but treated like an
        // empty field, and the row says "Off".
        QTest::newRow("sleep unreadable") << sleep << 0 << "15 min"
                                          << "cycle"
                                          << "Stops playing"
                                          << "Off" << false << true << 0;
        // Zero is a number and so counts as a running timer: the row is on and shows "0 min",
        // unlike the empty field above.
        QTest::newRow("sleep 0") << sleep << 0 << "0"
                                 << "cycle"
                                 << "Stops playing"
                                 << "0 min" << true << true << 0;
        QTest::newRow("sleep 1") << sleep << 0 << "1"
                                 << "cycle"
                                 << "Stops playing"
                                 << "1 min" << true << true << 0;
        // Spaces around the number are ignored, so " 15 " gives 15 minutes.
        QTest::newRow("sleep 15") << sleep << 0 << " 15 "
                                  << "cycle"
                                  << "Stops playing"
                                  << "15 min" << true << true << 0;

        // The name "b" appears twice, once with a caption and once without, to show which of two
        // equal options is taken.
        const QString options =
            QStringLiteral(R"(<value name="a"/><value name="b" displayName="Bee"/><value name="b"/>)");
        // A value that matches no option is still shown as it is. The chosen index has no way to
        // say "none" here and falls back to 0.
        QTest::newRow("list matching none")
            << QStringLiteral(R"(<setting id="l" class="list" value="z">%1</setting>)").arg(options) << 0 << "-"
            << "list"
            << ""
            << "z" << false << true << 0;
        // With no value at all the first option's name is shown, and it is the chosen one.
        QTest::newRow("list without value")
            << QStringLiteral(R"(<setting id="l" class="list">%1</setting>)").arg(options) << 0 << "-"
            << "list"
            << ""
            << "a" << false << true << 0;
        // The search stops at the first "b", index 1, and not at its double at index 2. The value
        // text is the stored name, not the caption "Bee".
        QTest::newRow("list first match")
            << QStringLiteral(R"(<setting id="l" class="list" value="b">%1</setting>)").arg(options) << 0 << "-"
            << "list"
            << ""
            << "b" << false << true << 1;

        // The count replaces the description, and one alarm is written in the singular.
        QTest::newRow("one alarm") << QStringLiteral(R"(<setting id="a" class="alarms" count="1" description="x"/>)")
                                   << 0 << "-"
                                   << "link"
                                   << "1 alarm"
                                   << "" << false << true << 0;
        QTest::newRow("three alarms") << QStringLiteral(R"(<setting id="a" class="alarms" count="3"/>)") << 0 << "-"
                                      << "link"
                                      << "3 alarms"
                                      << "" << false << true << 0;
        QTest::newRow("no alarms") << QStringLiteral(R"(<setting id="a" class="alarms" count="0"/>)") << 0 << "-"
                                   << "link"
                                   << "None set"
                                   << "" << false << true << 0;
        // A player that does not count its alarms is not taken to have none.
        QTest::newRow("alarm count absent") << QStringLiteral(R"(<setting id="a" class="alarms"/>)") << 0 << "-"
                                            << "link"
                                            << ""
                                            << "" << false << true << 0;
        // Without a count there is nothing to report, so the description is left to show. With a
        // count, as in the first alarm case, it would give way.
        QTest::newRow("alarm count absent, described")
            << QStringLiteral(R"(<setting id="a" class="alarms" description="Wake to music"/>)") << 0 << "-"
            << "link"
            << "Wake to music"
            << "" << false << true << 0;

        // The nested web view changes the kind from "boolean" to "link", while the value is still
        // read as a switch that is on.
        QTest::newRow("a web view makes a link")
            << QStringLiteral(R"(<setting id="b" class="boolean" value="on"><webview url="/w"/></setting>)") << 0 << "-"
            << "link"
            << ""
            << "on" << true << true << 0;
        // The url is where the value is written: the switch stays a switch.
        QTest::newRow("url alone keeps the kind")
            << QStringLiteral(R"(<setting id="b" class="boolean" value="on" url="/w"/>)") << 0 << "-"
            << "boolean"
            << ""
            << "on" << true << true << 0;
        // With two options the switch is on when the value names the second, whatever the word:
        // "yes" is option 1. In the next case the same word has no options to match and does not
        // count as on.
        QTest::newRow("two options, second on") << QStringLiteral(
            R"(<setting id="b" class="boolean" value="yes"><value name="no"/><value name="yes"/></setting>)")
                                                << 0 << "-"
                                                << "boolean"
                                                << ""
                                                << "on" << true << true << 1;
        QTest::newRow("yes alone is not on")
            << QStringLiteral(R"(<setting id="b" class="boolean" value="yes"/>)") << 0 << "-"
            << "boolean"
            << ""
            << "" << false << true << 0;
        // The text keeps both ends as they were received. Splitting them into two numbers is
        // checked in settingsPageShape().
        QTest::newRow("dual range") << QStringLiteral(R"(<setting id="d" class="dual-range" value="20,80"/>)") << 0
                                    << "-"
                                    << "dual-range"
                                    << ""
                                    << "20,80" << false << true << 0;
        // A button's value is what a press writes: the button says what it does.
        QTest::newRow("button") << QStringLiteral(
            R"(<setting id="reboot" class="button" displayName="Reboot" value="1"/>)")
                                << 0 << "-"
                                << "button"
                                << ""
                                << "Reboot" << true << true << 0;
        // A class the builder does not know still gets a row, so the setting stays visible, but
        // with no control to work it.
        QTest::newRow("unknown class") << QStringLiteral(R"(<setting id="d" class="fancy"/>)") << 0 << "-"
                                       << "none"
                                       << ""
                                       << "" << false << true << 0;
        // A group with nothing inside is a row that leads somewhere, not a heading, and so it has
        // an id, an icon and its description.
        QTest::newRow("group without children")
            << QStringLiteral(R"(<menuGroup id="network" description="Wi-Fi and cable"/>)") << 0 << "-"
            << "link"
            << "Wi-Fi and cable"
            << "" << false << true << 0;
    }

    void settingRow()
    {
        QFETCH(QString, body);
        QFETCH(int, row);
        QFETCH(QString, sleep);
        // Stays empty for "-", the player without a status. Otherwise the text goes through
        // sleepMinutes(), so the sleep cases cover the reading of the field as well as the row
        // built from it.
        std::optional<quint32> minutes;
        if (sleep != u"-") {
            bluos::Status status;
            status.sleep = sleep;
            minutes = bluos::sleepMinutes(status);
        }
        const QList<SettingItem> rows = settingsPageRows(nodesOf(body), minutes, {}, rowIcons);
        // Leaves the test before rows.at(row) could be called with an index past the end.
        QVERIFY(row < rows.size());
        const SettingItem &r = rows.at(row);
        // QTEST looks the column up by name and reads it as the type of the actual value, so a
        // column's type has to match the field it is compared with.
        QTEST(r.kind, "kind");
        QTEST(r.detail, "detail");
        QTEST(r.valueText, "value");
        QTEST(r.on, "on");
        QTEST(r.enabled, "enabled");
        QTEST(r.chosen, "chosen");
        // Holds because no case has a heading before its row: ids count from 0 in step with the
        // rows.
        QCOMPARE(r.rowId, row);
        QVERIFY(!r.heading && !r.pressable && !r.enterApplies);
        QVERIFY(r.hasIcon);
    }

    // Checks a whole page at once: the order of headings and rows, the numbers behind the range
    // controls, the ids, and typed text standing in for a stored value.
    void settingsPageShape()
    {
        const std::vector<bluos::SettingsNode> nodes = nodesOf(settingsPage);
        const QList<SettingItem> rows = settingsPageRows(nodes, std::nullopt, {}, rowIcons);
        // One heading for Audio, its four settings, and one row for the childless Network group.
        QCOMPARE(rows.size(), 6);
        // A titled group with children is a heading, then its children in place.
        QCOMPARE(rows.at(0).label, QStringLiteral("Audio"));
        QVERIFY(rows.at(0).heading && rows.at(0).rowId == -1 && !rows.at(0).hasIcon && rows.at(0).kind == u"none");
        QCOMPARE(rows.at(1).options, (QStringList{QStringLiteral("Automatic"), QStringLiteral("manual")}));
        QCOMPARE(rows.at(1).icon, kindIcon(iconSettingDefault));
        // The range row: level from the value, the range's ends and unit, step 1 without one.
        const SettingItem &level = rows.at(2);
        QCOMPARE(level.value, -3.5);
        QCOMPARE(level.minimum, -10.0);
        QCOMPARE(level.maximum, 10.0);
        QCOMPARE(level.step, 1.0);
        QCOMPARE(level.note, QStringLiteral("dB"));
        // Level waits for "manual" while Mode is at "auto".
        QVERIFY(!level.enabled);
        // Rows without a range, or without a numeric value.
        QCOMPARE(rows.at(1).maximum, 0.0);
        // Row 4 is the room name, and "Kitchen" is not a number, so the numeric value stays 0.
        QCOMPARE(rows.at(4).value, 0.0);
        // Ids run depth first over the whole page, headings not counted.
        QCOMPARE(rows.at(1).rowId, 0);
        QCOMPARE(rows.at(4).rowId, 3);
        QCOMPARE(rows.at(5).label, QStringLiteral("Network"));
        // Audio took no id, so Mode, Level, Sleep timer and Room name have 0 to 3. Network is a
        // row and not a heading, and comes next with 4.
        QCOMPARE(rows.at(5).rowId, 4);

        // A typed text stands in for a text setting's value, and only for a text setting.
        const QMap<QString, QString> typed{{QStringLiteral("room"), QStringLiteral("Den")},
                                           {QStringLiteral("mode"), QStringLiteral("typed")}};
        const QList<SettingItem> typedRows = settingsPageRows(nodes, std::nullopt, typed, rowIcons);
        QCOMPARE(typedRows.at(4).valueText, QStringLiteral("Den"));
        // The typed map has an entry for "mode" too, and the list must ignore it.
        QCOMPARE(typedRows.at(1).valueText, QStringLiteral("auto"));

        // A two-handled range: both ends, the range, the least distance between the ends and its
        // unit; one end alone stands for both, and a range without a least distance has none.
        const QList<SettingItem> light =
            settingsPageRows(nodesOf(QStringLiteral(R"(<setting id="light" class="dual-range" value="20,80">
                                        <value min="0" max="100" step="10" minRange="10" units="%"/></setting>
                                      <setting id="one" class="dual-range" value="30"/>)")),
                             std::nullopt, {}, rowIcons);
        QCOMPARE(light.at(0).value, 20.0);
        QCOMPARE(light.at(0).upperValue, 80.0);
        QCOMPARE(light.at(0).maximum, 100.0);
        QCOMPARE(light.at(0).step, 10.0);
        QCOMPARE(light.at(0).note, QStringLiteral("%"));
        QCOMPARE(light.at(0).minRange, 10.0);
        QCOMPARE(light.at(1).value, 30.0);
        QCOMPARE(light.at(1).upperValue, 30.0);
        QCOMPARE(light.at(1).minRange, 0.0);

        // next id carries on from where the caller left it.
        QList<SettingItem> carried;
        // Both the row list and the next id are passed on and changed by the call, which lets a
        // caller build a page from several parts without repeating an id.
        qint32 next = 7;
        settingsRows(nodes, nodes, std::nullopt, {}, rowIcons, carried, next);
        // Row 0 is the heading and takes no id, so the first setting gets the 7 passed in. Five
        // rows with ids use 7 to 11 and leave next at 12.
        QCOMPARE(carried.at(1).rowId, 7);
        QCOMPARE(next, 12);
    }

    // The title comes from a lone titled group if there is one, then from the sub-page's own
    // title, and otherwise is plain "Settings".
    void settingsTitle_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title"); // "-" for none
        QTest::addColumn<QString>("expected");
        // The group's caption is preferred to the sub-page title "Speaker".
        QTest::newRow("single titled group") << R"(<menuGroup id="g" displayName="Audio"><setting id="s"/></menuGroup>)"
                                             << "Speaker"
                                             << "Audio";
        QTest::newRow("single untitled group") << R"(<menuGroup id="g"><setting id="s"/></menuGroup>)"
                                               << "Speaker"
                                               << "Settings · Speaker";
        // A caption counts when it belongs to a group. A lone setting named "Audio" does not give
        // the page its title.
        QTest::newRow("single setting") << R"(<setting id="s" displayName="Audio"/>)"
                                        << "-"
                                        << "Settings";
        QTest::newRow("two groups") << R"(<menuGroup id="a" displayName="A"/><menuGroup id="b" displayName="B"/>)"
                                    << "-"
                                    << "Settings";
    }

    void settingsTitle()
    {
        QFETCH(QString, body);
        QFETCH(QString, title);
        // "-" becomes an absent title, which differs from an empty one and cannot be written as a
        // text in the data table.
        QTEST(settingsPageTitle(title == u"-" ? std::nullopt : std::optional(title), nodesOf(body)), "expected");
    }

    // Four sets of days have a name of their own: none, all seven, Monday to Friday, and Saturday
    // with Sunday. The match must be exact.
    void alarmDays_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << "0000000"
                              << "Once";
        QTest::newRow("all") << "1111111"
                             << "Every day";
        QTest::newRow("monday to friday") << "0111110"
                                          << "Weekdays";
        QTest::newRow("weekend") << "1000001"
                                 << "Weekends";
        QTest::newRow("sun tue sat") << "1010001"
                                     << "Sun, Tue, Sat";
        // One day more than Monday to Friday, so the days are listed one by one and not shortened
        // to "Weekdays" with an addition.
        QTest::newRow("monday to saturday") << "0111111"
                                            << "Mon, Tue, Wed, Thu, Fri, Sat";
        QTest::newRow("weekdays and sunday") << "1111110"
                                             << "Sun, Mon, Tue, Wed, Thu, Fri";
        QTest::newRow("one day") << "0000100"
                                 << "Thu";
    }

    void alarmDays()
    {
        QFETCH(QString, days);
        QTEST(alarmDaysText(daysOf(days)), "text");
    }

    // The stop time is split after two characters into hour and minute. When either part cannot be
    // read the result is 09:00 as a whole, with no half of the text kept.
    void alarmStop_data()
    {
        QTest::addColumn<QString>("end"); // "-" for none
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::newRow("none") << "-" << 9 << 0;
        QTest::newRow("0830") << "0830" << 8 << 30;
        // The parts are "+7" and "+5", and a leading plus is accepted as part of a number.
        QTest::newRow("plus signs") << "+7+5" << 7 << 5;
        // The hour alone could be read as 8, but nothing is left for the minute, so the result is
        // 9:00 and not 8:00.
        QTest::newRow("too short") << "08" << 9 << 0;
        QTest::newRow("not a number") << "ab30" << 9 << 0;
        // The rest after the hour is "256", one more than an 8-bit number can hold, so it does not
        // wrap round to 0 but counts as unreadable.
        QTest::newRow("overflow") << "08256" << 9 << 0;
        // In UTF-8 the é takes two bytes, and a cut after the second byte falls in the middle of
        // it. That has to end in the fallback, not in a broken text.
        QTest::newRow("split inside a character") << QStringLiteral("0é3") << 9 << 0;
    }

    void alarmStop()
    {
        QFETCH(QString, end);
        // The alarm starts at 7:00, so the fallback of 9:00 cannot be mistaken for the start time.
        bluos::Alarm a = alarm(1, 7, 0);
        if (end != u"-")
            a.end = end;
        const auto [hour, minute] = alarmStopTime(a);
        QTEST(hour, "hour");
        QTEST(minute, "minute");
    }

    // Covers the alarms page's list: how an alarm's days, source and length join into one detail
    // line, which rows follow the alarms, and how ids are given out.
    void alarmList()
    {
        bluos::Alarm once = alarm(4, 7, 5);
        once.duration = 45;
        once.source = QString(); // present but empty
        once.enable = false;
        // The end time is what makes this one a schedule: its detail says "until 08:30" instead of
        // a length in minutes, and its icon differs from the other alarm's.
        bluos::Alarm schedule = alarm(9, 6, 30);
        schedule.end = QStringLiteral("0830");
        schedule.days = daysOf(QStringLiteral("0111110"));
        schedule.source = QStringLiteral("Radio Paradise");

        // The second argument says that the player supports schedules, which adds the "New
        // schedule…" row. That makes five: the heading, two alarms and two rows for new ones.
        const QList<SettingItem> rows = alarmListRows({once, schedule}, true, rowIcons);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0).label, QStringLiteral("ALARMS"));
        QVERIFY(rows.at(0).heading && rows.at(0).rowId == -1 && !rows.at(0).hasIcon);
        QCOMPARE(rows.at(1).label, QStringLiteral("07:05"));
        QCOMPARE(rows.at(1).detail, QStringLiteral("Once · Whatever the player is set to · 45 min"));
        QCOMPARE(rows.at(1).kind, QStringLiteral("boolean"));
        QVERIFY(!rows.at(1).on && rows.at(1).pressable);
        // The id is the alarm's place in the list, 0 here and 1 for the next, not the player's own
        // alarm ids 4 and 9.
        QCOMPARE(rows.at(1).rowId, 0);
        QCOMPARE(rows.at(1).icon, kindIcon(33));
        QCOMPARE(rows.at(2).label, QStringLiteral("06:30"));
        QCOMPARE(rows.at(2).detail, QStringLiteral("Weekdays · Radio Paradise · until 08:30"));
        QVERIFY(rows.at(2).on);
        QCOMPARE(rows.at(2).rowId, 1);
        QCOMPARE(rows.at(2).icon, kindIcon(19));
        QCOMPARE(rows.at(3).label, QStringLiteral("New alarm…"));
        QCOMPARE(rows.at(3).detail, QStringLiteral("Plays for a while and stops"));
        QCOMPARE(rows.at(3).rowId, alarmRowId::newAlarm);
        QCOMPARE(rows.at(4).label, QStringLiteral("New schedule…"));
        QCOMPARE(rows.at(4).rowId, alarmRowId::newSchedule);
        QCOMPARE(rows.at(4).icon, kindIcon(19));

        // No alarms and no schedules: the new-alarm row alone, no heading.
        const QList<SettingItem> empty = alarmListRows({}, false, rowIcons);
        QCOMPARE(empty.size(), 1);
        QCOMPARE(empty.at(0).rowId, alarmRowId::newAlarm);

        // The list's ids stay below the editor's however many alarms there are.
        const QList<bluos::Alarm> many(alarmListLimit + 5, alarm(1, 7, 0));
        const QList<SettingItem> capped = alarmListRows(many, false, rowIcons);
        // Five alarms over the limit are left out. What remains is the heading, alarmListLimit
        // alarms and the new-alarm row, so the last alarm sits at size - 2. Its id is 8999,
        // directly below the editor's first, 9000; without the cap a press on a late alarm would
        // read as an editor row.
        QCOMPARE(capped.size(), alarmListLimit + 2);
        QCOMPARE(capped.at(capped.size() - 2).rowId, alarmRowId::stops - 1);
    }

    // The list offers fixed lengths plus "At a set time", while the detail tells what the alarm
    // really has. The two can differ, as the second case shows.
    void stopsRow_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("hasEnd");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("chosen");
        QTest::newRow("15 minutes") << 15 << false << "After 15 minutes" << 0;
        // No option has 25 minutes: the detail still gives the true length and the chosen index
        // falls back to 0.
        QTest::newRow("25 minutes") << 25 << false << "After 25 minutes" << 0;
        QTest::newRow("30 minutes") << 30 << false << "After 30 minutes" << 1;
        QTest::newRow("90 minutes") << 90 << false << "After 90 minutes" << 4;
        QTest::newRow("120 minutes") << 120 << false << "After 120 minutes" << 5;
        // With an end time set, the length of 30 minutes is disregarded, though it would otherwise
        // pick option 1.
        QTest::newRow("at a set time") << 30 << true << "At a set time" << 6;
    }

    void stopsRow()
    {
        QFETCH(int, duration);
        QFETCH(bool, hasEnd);
        bluos::Alarm a = alarm(3, 7, 0);
        a.duration = quint32(duration);
        if (hasEnd)
            a.end = QStringLiteral("0800");
        // The Stops row comes first because schedules are supported. Without them alarmEditorRows
        // leaves it out, as alarmEditor() checks.
        const QList<SettingItem> rows = alarmEditorRows(a, true, rowIcons);
        const SettingItem &stops = rows.at(0);
        QCOMPARE(stops.rowId, alarmRowId::stops);
        QCOMPARE(stops.label, QStringLiteral("Stops"));
        QCOMPARE(stops.kind, QStringLiteral("list"));
        QCOMPARE(stops.options.size(), 7);
        QCOMPARE(stops.options.at(0), QStringLiteral("After 15 minutes"));
        QCOMPARE(stops.options.at(6), QStringLiteral("At a set time"));
        QTEST(stops.detail, "detail");
        QTEST(stops.chosen, "chosen");
    }

    // Compares the rows by id for the two opposite cases, since which rows are present depends on
    // whether schedules are supported, whether the alarm is a schedule and whether it exists on
    // the player.
    void alarmEditor()
    {
        // A new alarm on a player without schedules.
        bluos::Alarm fresh = alarm(0, 7, 0);
        fresh.useBackup = true;
        QCOMPARE(alarmEditorTitle(fresh), QStringLiteral("New alarm"));
        const QList<SettingItem> made = alarmEditorRows(fresh, false, rowIcons);
        QList<qint32> ids;
        for (const SettingItem &r : made)
            ids.append(r.rowId);
        // No 9000, the Stops row, because this player has no schedules, and no 9006, the delete
        // row, because an alarm with id 0 does not exist yet.
        QCOMPARE(ids, (QList<qint32>{9008, 9001, 9002, 9003, 9004, 9005}));
        QCOMPARE(made.at(0).detail, QStringLiteral("Whatever the player is set to"));
        QCOMPARE(made.at(1).value, 25.0);
        QCOMPARE(made.at(1).maximum, 100.0);
        QVERIFY(!made.at(3).enabled); // shuffle needs a source that can shuffle
        // Follows useBackup, set above on the new alarm.
        QVERIFY(made.at(4).on);
        QCOMPARE(made.at(5).label, QStringLiteral("Create"));
        QCOMPARE(made.at(5).valueText, QStringLiteral("Create"));

        // A kept schedule: no tone fall-back, a delete row.
        bluos::Alarm schedule = alarm(5, 6, 0);
        schedule.end = QStringLiteral("0700");
        schedule.canShuffle = true;
        schedule.source = QStringLiteral("Jazz24");
        QCOMPARE(alarmEditorTitle(schedule), QStringLiteral("Schedule"));
        // The same id without an end time: the title turns on the end time for an alarm that
        // exists, and on id 0 for a new one.
        QCOMPARE(alarmEditorTitle(alarm(5, 6, 0)), QStringLiteral("Alarm"));
        const QList<SettingItem> kept = alarmEditorRows(schedule, true, rowIcons);
        ids.clear();
        for (const SettingItem &r : kept)
            ids.append(r.rowId);
        // Compared with the new alarm, Stops (9000) and delete (9006) are added, while the tone
        // fall-back (9004) is gone because this is a schedule.
        QCOMPARE(ids, (QList<qint32>{9000, 9008, 9001, 9002, 9003, 9005, 9006}));
        QCOMPARE(kept.at(1).detail, QStringLiteral("Jazz24"));
        // Row 4 here is id 9003, the shuffle row that was row 3 and disabled for the new alarm.
        // canShuffle enables it.
        QVERIFY(kept.at(4).enabled);
        QCOMPARE(kept.at(5).label, QStringLiteral("Save"));
        QCOMPARE(kept.at(5).valueText, QStringLiteral("Save"));
        QCOMPARE(kept.at(6).valueText, QStringLiteral("Delete"));
    }

    void alarmSources()
    {
        auto entry = [](const QString &title, std::optional<QString> section, bool playable) {
            return AlarmSourceEntry{title, std::move(section), playable, {}};
        };
        // Consecutive entries share the section "Radio", and the first has no section, so the
        // headings can be checked both where one is due and where none is.
        AlarmSourceLevel level{QStringLiteral("Plays"),
                               {entry(QStringLiteral("Local"), std::nullopt, false),
                                entry(QStringLiteral("Jazz24"), QStringLiteral("Radio"), true),
                                entry(QStringLiteral("KEXP"), QStringLiteral("Radio"), true),
                                entry(QStringLiteral("Tones"), QStringLiteral("Sounds"), false)},
                               1};
        const QList<SettingItem> rows = alarmSourceRows(level, rowIcons);
        QStringList labels;
        QList<qint32> ids;
        for (const SettingItem &r : rows) {
            labels.append(r.label);
            ids.append(r.rowId);
        }
        QCOMPARE(labels, (QStringList{"Local", "Radio", "Jazz24", "KEXP", "Sounds", "Tones"}));
        // A heading is put in where the section changes and has id -1. The other ids are places in
        // the level's entries, so Tones is row 5 but id 3, and a press finds its entry without
        // counting headings.
        QCOMPARE(ids, (QList<qint32>{0, -1, 1, 2, -1, 3}));
        QVERIFY(rows.at(1).heading && !rows.at(1).hasIcon);
        QCOMPARE(rows.at(0).icon, kindIcon(18));
        QCOMPARE(rows.at(2).icon, kindIcon(0));

        // A level with a title and no entries gives one disabled row that explains the empty page.
        const QList<SettingItem> nothing = alarmSourceRows(AlarmSourceLevel{QStringLiteral("Plays")}, rowIcons);
        QCOMPARE(nothing.size(), 1);
        QCOMPARE(nothing.at(0).label, QStringLiteral("Nothing here"));
        QCOMPARE(nothing.at(0).detail, QStringLiteral("This service offers nothing an alarm can play"));
        QVERIFY(!nothing.at(0).enabled);
        QCOMPARE(nothing.at(0).icon, kindIcon(25));
    }

    // The outcome depends on three versions of one alarm: what the page read last, what the editor
    // holds and what the player has now. Comparing the first with the second tells whether the
    // user changed it, and the first with the third whether the player did.
    void reconcile_data()
    {
        // Alarm 5 as the page last read it, as the user edited it and as the player has it now.
        QTest::addColumn<int>("editor"); // 0 none, 1 new, 2 as last read, 3 edited by the user
        QTest::addColumn<int>("previous"); // alarm 5 in the previous list: 0 absent, 1 as read
        QTest::addColumn<int>("fresh"); // alarm 5 in the fresh list: 0 absent, 1 as read, 2 changed, 3 as edited
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("after"); // the editor afterwards: 0 none, 1 new, 2 as read, 3 edited, 4 changed

        QTest::newRow("no editor") << 0 << 1 << 0 << "" << 0;
        // A new alarm is not on the player, so its absence from the fresh list does not mean that
        // it was deleted.
        QTest::newRow("new alarm") << 1 << 1 << 0 << "" << 1;
        QTest::newRow("deleted elsewhere") << 2 << 1 << 0 << "That alarm is no longer there" << 0;
        QTest::newRow("edited and deleted") << 3 << 1 << 0 << "That alarm is no longer there" << 0;
        // The fresh alarm equals the editor, as after a save, so there is no conflict to report
        // even though it differs from the last read.
        QTest::newRow("saved as edited") << 3 << 1 << 3 << "" << 3;
        // The user has changed nothing, so the editor takes over the player's version without a
        // notice.
        QTest::newRow("untouched follows the player") << 2 << 1 << 2 << "" << 4;
        QTest::newRow("both changed") << 3 << 1 << 2 << "This alarm changed on the player — Save will replace it" << 3;
        // The player still has what was read before. The user's edit stays, and nothing needs
        // saying.
        QTest::newRow("only the user changed") << 3 << 1 << 1 << "" << 3;
        // With no earlier version to compare against, an editor that differs from the fresh alarm
        // is treated as a conflict, and the user's version is kept.
        QTest::newRow("previous list without it")
            << 3 << 0 << 2 << "This alarm changed on the player — Save will replace it" << 3;
    }

    void reconcile()
    {
        QFETCH(int, editor);
        QFETCH(int, previous);
        QFETCH(int, fresh);
        QFETCH(int, after);
        const bluos::Alarm asRead = alarm(5, 7, 0);
        bluos::Alarm edited = asRead;
        // The edit changes the minute and the player's change below the volume, so the versions
        // differ from each other and a mix of both would match neither.
        edited.minute = 30;
        bluos::Alarm changed = asRead;
        changed.volume = 60;
        const bluos::Alarm newAlarm = alarm(0, 7, 0);
        const bluos::Alarm other = alarm(2, 6, 0);
        // The editor and after columns are indexes into this array. The fresh column has its own
        // numbering and is translated when the list is filled.
        const std::array<std::optional<bluos::Alarm>, 5> versions{std::nullopt, newAlarm, asRead, edited, changed};

        AlarmsPage page;
        // Another alarm is in both lists, so a missing alarm 5 is told apart from an empty list.
        page.alarms = {other};
        if (previous)
            page.alarms.append(asRead);
        page.editor = versions[std::size_t(editor)];
        // One open level of the source picker, so that the final check can see whether it was
        // closed.
        page.sourceLevels = {AlarmSourceLevel{QStringLiteral("Plays")}};
        bluos::AlarmList list;
        list.alarms = {other};
        // Column value 1 takes version 2, as read; 2 takes version 4, changed on the player; 3
        // takes version 3, as edited.
        if (fresh)
            list.alarms.append(*versions[std::size_t(fresh == 1 ? 2 : fresh == 2 ? 4 : 3)]);
        list.supportsEndTime = true;

        // Changes the page in place, taking over the fresh alarms and the support for end times,
        // and returns the notice to show, if there is one.
        const std::optional<QString> notice = reconcileAlarmEditor(page, list);
        QTEST(notice.value_or(QString()), "notice");
        QCOMPARE(page.alarms.size(), list.alarms.size());
        QVERIFY(page.schedules);
        const std::optional<bluos::Alarm> &expected = versions[std::size_t(after)];
        QCOMPARE(page.editor.has_value(), expected.has_value());
        if (expected)
            QVERIFY(*page.editor == *expected);
        // Losing the alarm also leaves the source picker.
        QCOMPARE(page.sourceLevels.isEmpty(), editor >= 2 && fresh == 0);
    }

    // Walks one window through both pages in turn, so each step also checks that what the step
    // before had shown is replaced or closed. The steps build on each other and cannot be
    // reordered freely.
    void publishesIntoTheWindow()
    {
        Fixture f;
        QAbstractItemModelTester rowsTester(&f.window.settingRows());
        QAbstractItemModelTester daysTester(&f.window.alarmDays());

        // The settings page, with text typed on this very sub-page.
        PageKind::Settings settings{kitchen};
        settings.subPages.push_back({QStringLiteral("Speaker"), bluos::Settings{{}, nodesOf(settingsPage), {}, {}}});
        f.context->state.setPage(settings);
        // Typed text is kept with the player and the sub-page it was typed on, and both must match
        // the page shown. The steps below change first one and then the other.
        f.context->state.typedSettings = {
            kitchen, QStringLiteral("Speaker"), {{QStringLiteral("room"), QStringLiteral("Den")}}};
        f.publisher->publishSettings(*f.context);
        settle();
        QVERIFY(f.window.settingsOpen());
        // The page has two groups, so neither names it and the sub-page's title is used.
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Settings · Speaker"));
        QCOMPARE(f.shownLabels(), (QStringList{"Audio", "Mode", "Level", "Sleep timer", "Room name", "Network"}));
        QCOMPARE(f.window.settingRows().at(3).valueText, QStringLiteral("15 min")); // from the player's status
        QVERIFY(f.window.settingRows().at(3).on);
        QCOMPARE(f.window.settingRows().at(4).valueText, QStringLiteral("Den"));
        QCOMPARE(f.window.settingRows().at(2).detail, QStringLiteral("Needs Mode set to manual"));
        QVERIFY(!f.window.settingRows().at(2).enabled);

        // The sleep timer ends on the player; texts typed on another sub-page do not show.
        f.context->players.at(kitchen).lastStatus->sleep = QString();
        f.context->state.typedSettings.subPageTitle = QStringLiteral("Network");
        f.publisher->publishSettings(*f.context);
        settle();
        QCOMPARE(f.window.settingRows().at(3).valueText, QStringLiteral("Off"));
        QCOMPARE(f.window.settingRows().at(4).valueText, QStringLiteral("Kitchen"));
        // Nor do those typed for another player.
        f.context->state.typedSettings = {
            office, QStringLiteral("Speaker"), {{QStringLiteral("room"), QStringLiteral("Den")}}};
        f.publisher->publishSettings(*f.context);
        settle();
        // The sub-page title matches again here, so the player alone is what keeps "Den" out.
        QCOMPARE(f.window.settingRows().at(4).valueText, QStringLiteral("Kitchen"));

        // An empty stack closes the rows page.
        f.context->state.setPage(PageKind::Settings{kitchen});
        f.publisher->publishSettings(*f.context);
        settle();
        QVERIFY(!f.window.settingsOpen());

        // The alarms page with a schedule in the editor.
        bluos::Alarm schedule = alarm(5, 6, 45);
        schedule.end = QStringLiteral("0815");
        schedule.days = daysOf(QStringLiteral("1000001"));
        PageKind::Alarms alarms{kitchen};
        alarms.alarms.alarms = {schedule};
        // Makes the editor start with the Stops row and, later, the list end with "New schedule…".
        alarms.alarms.schedules = true;
        alarms.alarms.editor = schedule;
        f.context->state.setPage(alarms);
        f.publisher->publishAlarms(*f.context);
        settle();
        QVERIFY(f.window.alarmEditorOpen());
        QVERIFY(f.window.alarmExists());
        QCOMPARE(f.window.alarmHour(), 6);
        QCOMPARE(f.window.alarmMinute(), 45);
        QCOMPARE(f.window.alarmEndHour(), 8);
        QCOMPARE(f.window.alarmEndMinute(), 15);
        QCOMPARE(f.window.alarmDays().count(), 7);
        // "1000001" sets the first and the last day, which are Sunday and Saturday in the
        // Sunday-first order.
        QVERIFY(f.window.alarmDays().at(0).on && !f.window.alarmDays().at(1).on && f.window.alarmDays().at(6).on);
        QCOMPARE(f.window.alarmDaysText(), QStringLiteral("Weekends"));
        QCOMPARE(f.window.dayNames().at(3).text, QStringLiteral("Wednesday"));
        // Index 4 is Thursday, in the same Sunday-first order as the full names.
        QCOMPARE(f.window.dayInitials().at(4).text, QStringLiteral("T"));
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Schedule"));
        QCOMPARE(f.shownLabels().first(), QStringLiteral("Stops"));
        QCOMPARE(f.window.settingRows().at(0).chosen, 6);

        // A new alarm without a stop time: the stop fields fall back to 09:00.
        f.context->state.page.as<PageKind::Alarms>()->alarms.editor = alarm(0, 7, 0);
        f.publisher->publishAlarms(*f.context);
        settle();
        QVERIFY(f.window.alarmEditorOpen());
        // The editor is open on id 0, so the window must drop the mark it had for alarm 5.
        QVERIFY(!f.window.alarmExists());
        QCOMPARE(f.window.alarmEndHour(), 9);
        QCOMPARE(f.window.alarmEndMinute(), 0);
        QCOMPARE(f.window.alarmDaysText(), QStringLiteral("Once"));
        QCOMPARE(f.window.pageTitle(), QStringLiteral("New alarm"));

        // Choosing what it plays closes the editor panel and lists the level.
        f.context->state.page.as<PageKind::Alarms>()->alarms.sourceLevels = {
            AlarmSourceLevel{QStringLiteral("Plays"), {AlarmSourceEntry{QStringLiteral("TuneIn"), {}, false, {}}}, 1}};
        // The editor still holds its alarm here. An open source level takes precedence over it, so
        // the choice can return to an unfinished alarm.
        f.publisher->publishAlarms(*f.context);
        settle();
        QVERIFY(!f.window.alarmEditorOpen());
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Plays"));
        QCOMPARE(f.shownLabels(), QStringList{QStringLiteral("TuneIn")});

        // Back to the list: no editor.
        auto *page = f.context->state.page.as<PageKind::Alarms>();
        page->alarms.sourceLevels.clear();
        page->alarms.editor.reset();
        // The step before already closed the panel. Opening it by hand makes the check below
        // depend on publishAlarms writing the property, not on a value left over.
        f.window.setAlarmEditorOpen(true);
        f.publisher->publishAlarms(*f.context);
        settle();
        QVERIFY(!f.window.alarmEditorOpen());
        QCOMPARE(f.window.pageTitle(), QStringLiteral("Alarms"));
        QCOMPARE(f.shownLabels(), (QStringList{"ALARMS", "06:45", "New alarm…", "New schedule…"}));
        QCOMPARE(f.window.settingRows().at(1).detail,
                 QStringLiteral("Weekends · Whatever the player is set to · until 08:15"));

        // Another page: the alarm builder posts nothing.
        f.context->state.setPage(PageKind::Browse{});
        const quint64 posts = f.publisher->poster().posts();
        f.publisher->publishAlarms(*f.context);
        // Needs no settle(), because posts() counts a post as soon as it is made.
        QCOMPARE(f.publisher->poster().posts(), posts);
    }
};

// A QCoreApplication is enough, since the pages are checked through the window object's properties
// and models and nothing is drawn.
QTEST_GUILESS_MAIN(TestPublishSettings)
#include "tst_publish_settings.moc"
