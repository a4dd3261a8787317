// The alarm tasks against the fake player: the alarm form as the player is sent it, the
// switch-off that follows saving an alarm that is off, deleting, switching from the list, and
// picker lists that arrive after the user went back.
#include "settings/settings_harness.h"

using namespace settingstest;
using corvale::AlarmEdit;
using corvale::Command;
using corvale::PageKind;
using corvale::SettingInput;

namespace {

using Pairs = QList<std::pair<QString, QString>>;

const corvale::AlarmsPage *alarms(const corvale::AppState &state)
{
    const auto *page = state.page.as<PageKind::Alarms>();
    return page ? &page->alarms : nullptr;
}

QStringList names(const Pairs &pairs)
{
    QStringList out;
    for (const auto &pair : pairs)
        out.append(pair.first);
    return out;
}

QString value(const Pairs &pairs, const QString &name)
{
    for (const auto &pair : pairs)
        if (pair.first == name)
            return pair.second;
    return QStringLiteral("<absent>");
}

// The fake's alarm list, except that a switch-off (id and enable only) gets `offStatus`.
void routeAlarms(fakeplayer::FakePlayer &fake, int offStatus)
{
    const QByteArray list = fakeplayer::FakePlayer::sample(QStringLiteral("Alarms.xml"));
    fake.route("GET", "/Alarms", [list, offStatus](const fakeplayer::Request &request) {
        const bool switchOff = request.queryPairs().size() == 2 && request.query(QStringLiteral("enable"));
        if (switchOff && offStatus != 200)
            return fakeplayer::Reply::text(offStatus, "busy");
        return fakeplayer::Reply::xml(list);
    });
}

// Opens the fake's alarms page on a fresh core.
bool openAlarms(SettingsCore &core)
{
    if (!core.adopt())
        return false;
    core.send(Command::OpenAlarms{core.player()});
    return core.until([&] { return alarms(core.state()) && alarms(core.state())->alarms.size() == 2; });
}

} // namespace

class TestAlarmTasks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "America/Chicago"); }

    // The page opens with the player's list, read with the time zone.
    void open()
    {
        SettingsCore core;
        QVERIFY(openAlarms(core));
        const auto asked = core.requests("/Alarms");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryPairs(), (Pairs{{"tz", "America/Chicago"}}));
        QVERIFY(alarms(core.state())->schedules);
        QVERIFY(!alarms(core.state())->editor);
    }

    // Saving alarm 2 (switched off, stops at 10:30): the whole form with enable=1, then the
    // switch-off; a refused switch-off is told and the alarm stays saved.
    void saveSwitchedOff_data()
    {
        QTest::addColumn<int>("offStatus");
        QTest::addColumn<QString>("notice");
        QTest::newRow("switched off") << 200 << QStringLiteral("Alarm saved");
        QTest::newRow("switch-off refused")
            << 503
            << QStringLiteral(
                   "Alarm saved, but it is still switched on — could not switch it off: Kitchen answered 503 Service "
                   "Unavailable");
    }
    void saveSwitchedOff()
    {
        QFETCH(int, offStatus);
        QFETCH(QString, notice);
        SettingsCore core;
        routeAlarms(core.fake.player, offStatus);
        QVERIFY(openAlarms(core));
        core.send(Command::OpenAlarmEditor{2});
        QVERIFY(core.until([&] { return alarms(core.state())->editor.has_value(); }));
        core.forget();
        core.send(Command::SaveAlarm{});
        QVERIFY(core.until([&] { return !core.publisher->toasts.isEmpty(); }));
        const auto asked = core.requests("/Alarms");
        QCOMPARE(asked.size(), 2);
        const Pairs expected{{"hour", "09"},
                             {"minute", "30"},
                             {"days", "1000001"},
                             {"volume", "18"},
                             {"fadein", "0"},
                             {"enable", "1"},
                             {"tz", "America/Chicago"},
                             {"shuffle", "true"},
                             {"canShuffle", "true"},
                             {"useBackup", "false"},
                             {"id", "2"},
                             {"end", "1030"},
                             {"source", "Weekend"},
                             {"service", "LocalMusic"},
                             {"url", "/Load?service=LocalMusic&name=Weekend"}};
        QCOMPARE(asked.at(0).queryPairs(), expected);
        QCOMPARE(asked.at(1).queryPairs(), (Pairs{{"id", "2"}, {"enable", "0"}}));
        QCOMPARE(core.publisher->toasts.size(), 1);
        QCOMPARE(core.publisher->toasts.first(), notice);
        // The editor showed the alarm saved: it closes.
        QVERIFY(!alarms(core.state())->editor);
    }

    // A new alarm: no id and never a switch-off; days Sunday first; a stop time goes as "end".
    void saveNew_data()
    {
        QTest::addColumn<bool>("weekdays");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("stopPair"); // "end=…" or "duration=…"
        QTest::newRow("plays for a while, off in the editor")
            << false << QStringLiteral("0000000") << QStringLiteral("duration=15");
        QTest::newRow("Monday to Friday until 07:30")
            << true << QStringLiteral("0111110") << QStringLiteral("end=0730");
    }
    void saveNew()
    {
        QFETCH(bool, weekdays);
        QFETCH(QString, days);
        QFETCH(QString, stopPair);
        SettingsCore core;
        QVERIFY(openAlarms(core));
        core.send(Command::NewAlarm{false});
        QVERIFY(core.until([&] { return alarms(core.state())->editor.has_value(); }));
        if (weekdays) {
            for (quint8 day = 1; day <= 5; ++day)
                core.send(Command::EditAlarm{AlarmEdit::ToggleDay{day}});
            core.send(Command::EditAlarm{AlarmEdit::UseStopTime{true}});
            core.send(Command::EditAlarm{AlarmEdit::SetStop{7, 30}});
            QVERIFY(core.until([&] { return alarms(core.state())->editor->end == QStringLiteral("0730"); }));
        } else {
            // Whatever the draft says about being on, a new alarm is saved as it is.
            core.state().page.as<PageKind::Alarms>()->alarms.editor->enable = false;
        }
        core.forget();
        core.send(Command::SaveAlarm{});
        QVERIFY(core.until([&] { return !core.publisher->toasts.isEmpty(); }));
        QVERIFY(core.quietOn("/Alarms"));
        const auto asked = core.requests("/Alarms");
        QCOMPARE(asked.size(), 1);
        const Pairs pairs = asked.first().queryPairs();
        QVERIFY(!names(pairs).contains(u"id"));
        QCOMPARE(value(pairs, QStringLiteral("days")), days);
        QCOMPARE(value(pairs, QStringLiteral("tz")), QStringLiteral("America/Chicago"));
        const auto [stopName, stopValue] = std::pair(stopPair.section(u'=', 0, 0), stopPair.section(u'=', 1));
        QCOMPARE(value(pairs, stopName), stopValue);
        QVERIFY(!names(pairs).contains(stopName == u"end" ? u"duration" : u"end"));
        QCOMPARE(core.publisher->toasts, QStringList{QStringLiteral("Alarm saved")});
    }

    // Deleting asks for the one alarm; switching from the list asks for id and enable, and a
    // refusal puts the switch back.
    void deleteAndSwitch()
    {
        SettingsCore core;
        routeAlarms(core.fake.player, 500);
        QVERIFY(openAlarms(core));
        core.send(Command::OpenAlarmEditor{1});
        QVERIFY(core.until([&] { return alarms(core.state())->editor.has_value(); }));
        core.forget();
        core.send(Command::DeleteAlarm{});
        QVERIFY(core.until([&] { return !core.publisher->toasts.isEmpty(); }));
        QCOMPARE(core.requests("/Alarms").first().queryPairs(), (Pairs{{"delete", "1"}, {"id", "1"}}));
        QCOMPARE(core.publisher->toasts, QStringList{QStringLiteral("Alarm deleted")});
        QVERIFY(!alarms(core.state())->editor);

        const quint64 edits = core.context->settingsEditSerial;
        core.send(Command::FlipAlarm{core.player(), 1});
        QVERIFY(core.until([&] { return core.publisher->toasts.size() == 2; }));
        // In the words of every failure notice; the detail is the log's.
        QCOMPARE(core.publisher->toasts.last(),
                 QStringLiteral("could not change the alarm: Kitchen answered 500 Internal Server Error"));
        QCOMPARE(core.context->settingsEditSerial, edits + 1);
    }

    // The user changed a draft whose alarm the page's list no longer held: when the player's
    // list brings the alarm back in another form, the draft stays and the user is told.
    void draftMeetsAnAlarmBack()
    {
        SettingsCore core;
        routeAlarms(core.fake.player, 200);
        QVERIFY(openAlarms(core));
        core.send(Command::OpenAlarmEditor{2});
        core.send(Command::EditAlarm{AlarmEdit::SetVolume{50}});
        QVERIFY(core.until([&] { return alarms(core.state())->editor && alarms(core.state())->editor->volume == 50; }));
        auto *page = core.state().page.as<PageKind::Alarms>();
        page->alarms.alarms.removeIf([](const bluos::Alarm &alarm) { return alarm.id == 2; });

        core.send(Command::FlipAlarm{core.player(), 1});
        QVERIFY(core.until([&] { return !core.publisher->toasts.isEmpty(); }));
        QCOMPARE(core.publisher->toasts,
                 QStringList{QStringLiteral("This alarm changed on the player — Save will replace it")});
        QCOMPARE(alarms(core.state())->editor->volume, 50u);
        QCOMPARE(alarms(core.state())->alarms.size(), 2);
    }

    // A list of the picker lands only while the list it was opened from is still on top.
    void pickerLevels_data()
    {
        QTest::addColumn<int>("backs"); // presses of Back while the list is read
        QTest::addColumn<qsizetype>("levels");
        QTest::newRow("still on top") << 0 << qsizetype(2);
        QTest::newRow("went back a level") << 1 << qsizetype(0);
        QTest::newRow("closed the editor") << 2 << qsizetype(0);
    }
    void pickerLevels()
    {
        QFETCH(int, backs);
        QFETCH(qsizetype, levels);
        SettingsCore core;
        QVERIFY(openAlarms(core));
        core.send(Command::OpenAlarmEditor{1});
        core.send(Command::LoadAlarmSources{});
        QVERIFY(core.until([&] { return alarms(core.state())->sourceLevels.size() == 1; }));
        const corvale::AlarmSourceLevel &plays = alarms(core.state())->sourceLevels.first();
        QCOMPARE(plays.title, QStringLiteral("Plays"));
        QCOMPARE(plays.entries.size(), 5);
        QCOMPARE(plays.entries.at(2).title, QStringLiteral("Music"));
        QVERIFY(!plays.entries.at(2).playable);

        fakeplayer::Reply held = fakeplayer::Reply::xml(
            "<radiotime service=\"TuneIn\"><item type=\"audio\" text=\"Radio X\" URL=\"TuneIn%3As1\"/></radiotime>");
        held.hold = true;
        core.fake.player.route("GET", "/RadioBrowse", held);
        core.forget();
        core.send(Command::ChooseAlarmSource{2});
        QVERIFY(core.until([&] { return core.fake.player.heldCount() == 1; }));
        QCOMPARE(
            core.requests("/RadioBrowse").first().queryPairs(),
            (Pairs{{"service", "TuneIn"}, {"key", "music"}, {"url", "http://opml.radiotime.com/Browse.ashx?c=music"}}));
        for (int i = 0; i < backs; ++i)
            core.send(Command::GoBack{});
        QVERIFY(core.until([&] {
            const corvale::AlarmsPage *page = alarms(core.state());
            return page->editor.has_value() == (backs < 2) && page->sourceLevels.size() == (backs == 0 ? 1 : 0);
        }));
        const int pages = core.publisher->page;
        core.fake.player.release();
        QVERIFY(core.until([&] { return core.fake.player.heldCount() == 0; }));
        if (levels > 0)
            QVERIFY(core.until([&] { return alarms(core.state())->sourceLevels.size() == levels; }));
        else
            QTest::qWait(150);
        QCOMPARE(alarms(core.state())->sourceLevels.size(), levels);
        QVERIFY(core.publisher->toasts.isEmpty());
        if (levels > 0)
            QCOMPARE(alarms(core.state())->sourceLevels.last().title, QStringLiteral("Music"));
        else
            QCOMPARE(core.publisher->page, pages);
    }

    void unreadableList()
    {
        SettingsCore core;
        LogLines log;
        core.fake.player.route("GET", "/Alarms", fakeplayer::Reply::text(404, "none"));
        QVERIFY(core.adopt());
        core.send(Command::OpenAlarms{core.player()});
        QVERIFY(core.until([&] { return !core.publisher->toasts.isEmpty(); }));
        QCOMPARE(core.publisher->toasts.first(),
                 QStringLiteral("could not read the alarms: Kitchen answered 404 Not Found"));
        QCOMPARE(log.matching({QStringLiteral("WARN"), QStringLiteral("could not read the alarms: ")}).size(), 1);
        QVERIFY(!alarms(core.state()));
    }
};

QTEST_GUILESS_MAIN(TestAlarmTasks)
#include "tst_alarm_tasks.moc"
