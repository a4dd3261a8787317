// The whole program against a fake player on loopback: the player's /Settings page shows as rows
// of the settings list, a flip of a switch reaches the player as the setting's JSON write and the
// switch then shows what the player holds, and a write the player refuses (500) leaves the switch
// where the player has it, with a notice. A setting's text is written once, when the user is done
// with it; a switch or a list shows the user's change until the player's answer comes back. A
// focused slider keeps its arrow keys, and a span's handle stops at the player's least distance.
// Pictures of the page in both schemes go to the build folder.
#include "e2e/harness.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The sample settings document with the crossfade switch at `value` ("0" or "1").
QByteArray settingsWithCrossfade(const QByteArray &sample, const QByteArray &value)
{
    QByteArray document = sample;
    document.replace(QByteArrayLiteral("displayName=\"Crossfade\" value=\"0\""),
                     QByteArrayLiteral("displayName=\"Crossfade\" value=\"") + value + '"');
    return document;
}

bool switchOn(QQuickItem *row)
{
    QQuickItem *toggle = row ? e2e::Harness::find(row, QStringLiteral("switch")) : nullptr;
    return toggle && toggle->property("checked").toBool();
}

// The control `part` of the settings row labelled `label`, or null.
QQuickItem *control(e2e::Harness &h, const QString &label, const QString &part)
{
    QQuickItem *row = h.settingRow(label);
    return row ? e2e::Harness::find(row, part) : nullptr;
}

QString textOf(QQuickItem *item, const char *property = "text")
{
    return item ? item->property(property).toString() : QStringLiteral("<none>");
}

// A player whose settings keep what is written to them: each POST to a group's url sets the named
// setting's value in the document it serves next. While `hold` is set its answers wait for
// FakePlayer::release(); `status` is what it answers.
struct SettingsPlayer {
    QByteArray document = fakeplayer::FakePlayer::sample(QStringLiteral("Settings.xml"));
    bool hold = false;
    int status = 200;

    void serve(fakeplayer::FakePlayer &fake, const std::shared_ptr<SettingsPlayer> &self)
    {
        fake.route("GET", "/Settings",
                   [self](const fakeplayer::Request &) { return fakeplayer::Reply::xml(self->document); });
        for (const QByteArray &group : {QByteArrayLiteral("/Settings/player"), QByteArrayLiteral("/Settings/audio")}) {
            fake.route("POST", group, [self](const fakeplayer::Request &request) {
                fakeplayer::Reply reply = fakeplayer::Reply::text(self->status, self->status == 200 ? "" : "busy");
                reply.hold = self->hold;
                if (self->status == 200) {
                    const QJsonObject written = QJsonDocument::fromJson(request.body).object();
                    for (auto it = written.begin(); it != written.end(); ++it)
                        self->set(it.key().toUtf8(), it.value().toString().toUtf8());
                }
                return reply;
            });
        }
    }

    // The setting named `name` now holds `value` (the sample writes each name="x" ... value="y").
    void set(const QByteArray &name, const QByteArray &value)
    {
        const QByteArray mark = "name=\"" + name + '"';
        const qsizetype at = document.indexOf(mark);
        const qsizetype start = document.indexOf(" value=\"", at) + 8;
        const qsizetype end = document.indexOf('"', start);
        if (at >= 0 && start > 8 && end > start - 1)
            document.replace(start, end - start, value);
    }
};

// One run of the program with `player` as its only player, shown playing, the window active.
bool startWith(e2e::PlayingRun &run, const std::shared_ptr<SettingsPlayer> &player, const QString &folder,
               QString *error)
{
    if (!run.start(folder, QStringLiteral("Living Room"), error,
                   [player](fakeplayer::FakePlayer &fake) { player->serve(fake, player); }))
        return false;
    run.harness->window()->requestActivate();
    return true;
}

} // namespace

class TestEndToEndSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    void switchWritesAndRefusalReverts()
    {
        const auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        const QByteArray sample = fakeplayer::FakePlayer::sample(QStringLiteral("Settings.xml"));
        QVERIFY(!sample.isEmpty());
        QVERIFY2(sample.contains("displayName=\"Crossfade\" value=\"0\""), "the sample's crossfade switch moved");
        // What the player holds; the fake answers on this thread, so the routes share it plainly.
        auto crossfade = std::make_shared<QByteArray>("0");
        fake->route("GET", "/Settings", [sample, crossfade](const fakeplayer::Request &) {
            return fakeplayer::Reply::xml(settingsWithCrossfade(sample, *crossfade));
        });
        // The player takes the write and holds the new value from then on.
        fake->route("POST", "/Settings/audio", [crossfade](const fakeplayer::Request &request) {
            if (request.body == QByteArrayLiteral("{\"crossfade\":\"1\"}"))
                *crossfade = "1";
            else if (request.body == QByteArrayLiteral("{\"crossfade\":\"0\"}"))
                *crossfade = "0";
            return fakeplayer::Reply::text(200, {});
        });

        e2e::Harness h(m_store.filePath(QStringLiteral("settings")));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));
        const QString address = e2e::addressOf(*fake);
        h.app().addPlayer(address);
        QVERIFY2(e2e::waitUntil([&] { return h.chosen() == address; }), "the player was not chosen");
        QVERIFY2(h.windowFollowsCore(), "the program runs with the silent publisher");

        h.app().openSettings();
        // Looked up afresh each time: the page may come back in a new list.
        const auto row = [&](const QString &label) { return h.settingRow(label); };
        QVERIFY2(e2e::waitUntil([&] { return row(QStringLiteral("Crossfade")) != nullptr; }),
                 "the settings page shows no Crossfade row");
        QVERIFY(row(QStringLiteral("Replay Gain")));
        QVERIFY(row(QStringLiteral("Bass")));
        QVERIFY(!switchOn(row(QStringLiteral("Crossfade"))));

        QTest::qWait(300); // the page's fades
        h.window()->requestActivate();
        const auto flip = [&] {
            QQuickItem *toggle = e2e::Harness::find(row(QStringLiteral("Crossfade")), QStringLiteral("switch"));
            QVERIFY(toggle);
            const QPointF middle = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2));
            QTest::mouseClick(h.window(), Qt::LeftButton, Qt::NoModifier, middle.toPoint());
        };

        fake->clearRequests();
        flip();
        QVERIFY2(e2e::waitUntil([&] { return !fake->requests("/Settings/audio").isEmpty(); }),
                 "the flip did not reach the player");
        const fakeplayer::Request write = fake->requests("/Settings/audio").constFirst();
        QCOMPARE(write.method, QByteArrayLiteral("POST"));
        QCOMPARE(write.body, QByteArrayLiteral("{\"crossfade\":\"1\"}"));
        QCOMPARE(write.header("content-type").value_or(QByteArray()).left(16), QByteArrayLiteral("application/json"));
        // The page is read again and the switch shows what the player now holds.
        QVERIFY2(e2e::waitUntil([&] { return switchOn(row(QStringLiteral("Crossfade"))); }),
                 "the switch does not show the written value");
        QCOMPARE(fake->requests("/Settings/audio").size(), 1);

        const QString shotDir = QStringLiteral(SCREENSHOT_DIR);
        QVERIFY(!h.shoot(true, QDir(shotDir).filePath(QStringLiteral("e2e-settings-dark.png"))).isNull());
        QVERIFY(!h.shoot(false, QDir(shotDir).filePath(QStringLiteral("e2e-settings-light.png"))).isNull());

        // Now the player refuses: the switch stays on, and the notice names the setting.
        fake->route("POST", "/Settings/audio", fakeplayer::Reply::text(500, QByteArrayLiteral("busy")));
        fake->clearRequests();
        const int toastsBefore = h.app().toastSerial();
        flip();
        QVERIFY2(e2e::waitUntil([&] { return h.app().toastSerial() > toastsBefore; }), "no notice came");
        QVERIFY2(h.app().toastText().startsWith(QLatin1String("Crossfade")), qPrintable(h.app().toastText()));
        QCOMPARE(fake->requests("/Settings/audio").size(), 1);
        QCOMPARE(fake->requests("/Settings/audio").constFirst().body, QByteArrayLiteral("{\"crossfade\":\"0\"}"));
        QTest::qWait(200); // anything further the program publishes
        QVERIFY2(switchOn(row(QStringLiteral("Crossfade"))), "the refused switch moved off");
        QVERIFY(!h.shoot(true, QDir(shotDir).filePath(QStringLiteral("e2e-settings-refused.png"))).isNull());
    }

    // Renaming the player through its Name field, as a hurried user does: the player hears one
    // write when the user is done, none per keystroke, none on Escape, and none for a name its own
    // rule refuses.
    void renameIsWrittenOnce()
    {
        auto player = std::make_shared<SettingsPlayer>();
        e2e::PlayingRun run;
        QString error;
        QVERIFY2(startWith(run, player, m_store.filePath(QStringLiteral("rename")), &error), qPrintable(error));
        e2e::Harness &h = *run.harness;
        fakeplayer::FakePlayer &fake = *run.fake;

        struct Case {
            const char *tag;
            QString typed;
            bool eraseFirst;
            Qt::Key finish;
            QByteArray written; // the body of the one write; empty for none
            QString shows;
        };
        const Case cases[] = {
            {"typed, then Return", QStringLiteral(" Den"), false, Qt::Key_Return, R"({"name":"Living Room Den"})",
             QStringLiteral("Living Room Den")},
            {"typed, then leaving the field", QStringLiteral(" Den"), false, Qt::Key_Tab,
             R"({"name":"Living Room Den"})", QStringLiteral("Living Room Den")},
            {"typed, then Escape", QStringLiteral(" Den"), false, Qt::Key_Escape, {}, QStringLiteral("Living Room")},
            {"all erased, then Return", QString(), true, Qt::Key_Return, {}, QString()},
        };
        for (const Case &c : cases) {
            player->set("name", "Living Room");
            h.app().openSettings();
            QVERIFY2(e2e::waitUntil([&] {
                         return textOf(control(h, QStringLiteral("Name"), QStringLiteral("field")))
                             == QLatin1String("Living Room");
                     }),
                     c.tag);
            QTest::qWait(300); // the page's fades
            fake.clearRequests();
            const int toasts = h.app().toastSerial();

            QVERIFY(h.click(control(h, QStringLiteral("Name"), QStringLiteral("field"))));
            QVERIFY2(h.app().settingsTyping(), c.tag);
            h.key(Qt::Key_End);
            if (c.eraseFirst) {
                QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
                h.key(Qt::Key_Backspace);
            }
            h.type(c.typed);
            QTest::qWait(300);
            QVERIFY2(fake.requests("/Settings/player").isEmpty(), c.tag); // nothing per keystroke
            h.key(c.finish);

            if (!c.written.isEmpty()) {
                QVERIFY2(e2e::waitUntil([&] { return !fake.requests("/Settings/player").isEmpty(); }), c.tag);
                QCOMPARE(fake.requests("/Settings/player").constFirst().body, c.written);
                // Moving on from the field after Return writes nothing more.
                if (c.finish == Qt::Key_Return)
                    h.key(Qt::Key_Tab);
            } else if (c.eraseFirst) {
                // The player's rule for names, told before anything is sent.
                QVERIFY2(e2e::waitUntil([&] { return h.app().toastSerial() > toasts; }), c.tag);
                QCOMPARE(h.app().toastText(), QStringLiteral("Name: Use 1 to 64 characters"));
            }
            QTest::qWait(400);
            QVERIFY2(fake.requests("/Settings/player").size() == (c.written.isEmpty() ? 0 : 1), c.tag);
            QVERIFY2(e2e::waitUntil([&] {
                         return textOf(control(h, QStringLiteral("Name"), QStringLiteral("field"))) == c.shows;
                     }),
                     qPrintable(QStringLiteral("%1: %2").arg(
                         QLatin1String(c.tag), textOf(control(h, QStringLiteral("Name"), QStringLiteral("field"))))));
            if (c.eraseFirst) {
                // Escape puts the player's name back and sends nothing.
                h.key(Qt::Key_Escape);
                QVERIFY(e2e::waitUntil([&] {
                    return textOf(control(h, QStringLiteral("Name"), QStringLiteral("field"))) == u"Living Room";
                }));
                QVERIFY(fake.requests("/Settings/player").isEmpty());
            }
        }
    }

    // A list stepped twice and a switch flipped while the player has not answered: each shows
    // the user's change, the list's two steps go out as the next option and the one after, and a
    // refused flip comes back once the player's answer arrives.
    void controlsKeepTheUsersValue()
    {
        auto player = std::make_shared<SettingsPlayer>();
        e2e::PlayingRun run;
        QString error;
        QVERIFY2(startWith(run, player, m_store.filePath(QStringLiteral("controls")), &error), qPrintable(error));
        e2e::Harness &h = *run.harness;
        fakeplayer::FakePlayer &fake = *run.fake;
        h.app().openSettings();
        QVERIFY(e2e::waitUntil([&] { return control(h, QStringLiteral("Replay Gain"), QStringLiteral("choice")); }));
        QTest::qWait(300);

        player->hold = true;
        fake.clearRequests();
        QQuickItem *choice = control(h, QStringLiteral("Replay Gain"), QStringLiteral("choice"));
        QCOMPARE(textOf(choice, "currentText"), QStringLiteral("Off"));
        choice->forceActiveFocus(Qt::TabFocusReason);
        h.key(Qt::Key_Down);
        h.key(Qt::Key_Down);
        // The program's word on the first step may come between the keys and its word on the
        // second: the list shows the second step once that has come, with nothing answered.
        QVERIFY(e2e::waitUntil([&] { return textOf(choice, "currentText") == u"Album"; }));
        QVERIFY(e2e::waitUntil([&] { return fake.heldCount() == 1; }));
        QCOMPARE(fake.requests("/Settings/audio").constFirst().body, QByteArray(R"({"replayGain":"track"})"));
        QTest::qWait(200);
        QCOMPARE(textOf(control(h, QStringLiteral("Replay Gain"), QStringLiteral("choice")), "currentText"),
                 QStringLiteral("Album"));
        // The second step waits for the first: writes to one player go one at a time.
        QCOMPARE(fake.requests("/Settings/audio").size(), 1);
        fake.release();
        QVERIFY(e2e::waitUntil([&] { return fake.requests("/Settings/audio").size() == 2 && fake.heldCount() == 1; }));
        QCOMPARE(fake.requests("/Settings/audio").at(1).body, QByteArray(R"({"replayGain":"album"})"));
        player->hold = false;
        fake.release();
        // The page read again after the last write shows the player's value.
        const auto readAfterLastWrite = [&] {
            const QList<fakeplayer::Request> seen = fake.requests();
            bool read = false;
            for (qsizetype i = seen.size() - 1; i >= 0; --i) {
                if (seen.at(i).path == "/Settings/audio")
                    return read;
                read = read || seen.at(i).path == "/Settings";
            }
            return false;
        };
        QVERIFY(e2e::waitUntil(readAfterLastWrite));
        QTest::qWait(300);
        QCOMPARE(textOf(control(h, QStringLiteral("Replay Gain"), QStringLiteral("choice")), "currentText"),
                 QStringLiteral("Album"));

        // A flip the player refuses: the switch shows it until the answer, then the player's value.
        player->hold = true;
        player->status = 500;
        fake.clearRequests();
        const int toasts = h.app().toastSerial();
        QVERIFY(!switchOn(h.settingRow(QStringLiteral("Crossfade"))));
        QVERIFY(h.click(control(h, QStringLiteral("Crossfade"), QStringLiteral("switch"))));
        QVERIFY(e2e::waitUntil([&] { return fake.heldCount() == 1; }));
        QTest::qWait(200);
        QVERIFY2(switchOn(h.settingRow(QStringLiteral("Crossfade"))), "the flip did not show while the player thought");
        player->hold = false;
        fake.release();
        QVERIFY(e2e::waitUntil([&] { return h.app().toastSerial() > toasts; }));
        QVERIFY2(h.app().toastText().startsWith(u"Crossfade: "), qPrintable(h.app().toastText()));
        QVERIFY2(e2e::waitUntil([&] { return !switchOn(h.settingRow(QStringLiteral("Crossfade"))); }),
                 "the refused flip did not come back");
    }

    // Tab to the crossfade's duration and press Down: the duration goes one step down and the
    // slider keeps the keyboard, so the next Left takes another step instead of leaving the page.
    void arrowKeysStayWithAFocusedSlider()
    {
        auto player = std::make_shared<SettingsPlayer>();
        player->set("crossfade", "1");
        e2e::PlayingRun run;
        QString error;
        QVERIFY2(startWith(run, player, m_store.filePath(QStringLiteral("keys")), &error), qPrintable(error));
        e2e::Harness &h = *run.harness;
        fakeplayer::FakePlayer &fake = *run.fake;
        h.app().openSettings();
        QVERIFY(e2e::waitUntil([&] {
            QQuickItem *slider = control(h, QStringLiteral("Crossfade duration"), QStringLiteral("control"));
            return slider && slider->isEnabled();
        }));
        QTest::qWait(300); // the page's fades
        const int serial = h.app().pageSerial();
        fake.clearRequests();
        control(h, QStringLiteral("Crossfade"), QStringLiteral("switch"))->forceActiveFocus(Qt::TabFocusReason);
        h.key(Qt::Key_Tab);
        const auto sliderFocused = [&] {
            QQuickItem *slider = control(h, QStringLiteral("Crossfade duration"), QStringLiteral("control"));
            return slider && slider->hasActiveFocus();
        };
        QVERIFY2(sliderFocused(),
                 qPrintable(QStringLiteral("Tab did not reach the slider but %1")
                                .arg(h.window()->activeFocusItem() ? h.window()->activeFocusItem()->objectName()
                                                                   : QStringLiteral("nothing"))));
        const struct {
            Qt::Key key;
            QByteArray written;
        } steps[] = {{Qt::Key_Down, R"({"crossfadeDuration":"4"})"}, {Qt::Key_Left, R"({"crossfadeDuration":"3"})"}};
        for (const auto &step : steps) {
            const qsizetype before = fake.requests("/Settings/audio").size();
            h.key(step.key);
            QVERIFY2(e2e::waitUntil([&] { return fake.requests("/Settings/audio").size() > before; }),
                     "the key moved nothing");
            QCOMPARE(fake.requests("/Settings/audio").constLast().body, step.written);
            QVERIFY(e2e::waitUntil([&] { return fake.requests("/Settings").size() >= before + 1; }));
            QTest::qWait(200);
            QVERIFY2(sliderFocused(), "the slider lost the keyboard");
            QCOMPARE(h.app().pageSerial(), serial);
            QCOMPARE(h.app().pageTitle(), QStringLiteral("Settings"));
        }
        QCOMPARE(fake.requests("/Settings/audio").size(), 2);
    }

    // The low handle of the light's span dragged onto the high one stops at the player's least
    // distance: the reading and the write say 70 to 80, and the high end stays at 80.
    void spanHandleStopsAtTheLeastDistance()
    {
        auto player = std::make_shared<SettingsPlayer>();
        e2e::PlayingRun run;
        QString error;
        QVERIFY2(startWith(run, player, m_store.filePath(QStringLiteral("span")), &error), qPrintable(error));
        e2e::Harness &h = *run.harness;
        fakeplayer::FakePlayer &fake = *run.fake;
        h.app().openSettings();
        QQuickItem *span = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            span = control(h, QStringLiteral("Light"), QStringLiteral("control"));
            return span && span->isVisible();
        }));
        QTest::qWait(300); // the page's fades and its scrolling
        QQuickItem *low = e2e::Harness::find(span, QStringLiteral("low"));
        QQuickItem *high = e2e::Harness::find(span, QStringLiteral("high"));
        QQuickItem *reading = control(h, QStringLiteral("Light"), QStringLiteral("valueText"));
        QVERIFY(low && high && reading);
        QCOMPARE(textOf(reading), QStringLiteral("20–80"));
        fake.clearRequests();
        const QPointF from = low->mapToScene(QPointF(low->width() / 2, low->height() / 2));
        const QPointF to = high->mapToScene(QPointF(high->width() / 2, high->height() / 2));
        QTest::mousePress(h.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(h.window(), (from + (to - from) * step / 20).toPoint());
        QCOMPARE(textOf(reading), QStringLiteral("70–80"));
        QTest::mouseRelease(h.window(), Qt::LeftButton, Qt::NoModifier, to.toPoint());
        QVERIFY2(e2e::waitUntil([&] { return !fake.requests("/Settings/audio").isEmpty(); }), "nothing was written");
        QCOMPARE(fake.requests("/Settings/audio").constFirst().body, QByteArray(R"({"ledBrightness":"70,80"})"));
        QVERIFY(e2e::waitUntil([&] { return player->document.contains(R"(value="70,80")"); }));
        QTest::qWait(300);
        QCOMPARE(textOf(control(h, QStringLiteral("Light"), QStringLiteral("valueText"))), QStringLiteral("70–80"));
        QCOMPARE(fake.requests("/Settings/audio").size(), 1);
    }
};

QTEST_MAIN(TestEndToEndSettings)
#include "tst_e2e_settings.moc"
