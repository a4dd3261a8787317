// The whole program against a fake player on loopback: the player's /Settings page shows as rows
// of the settings list, a flip of a switch reaches the player as the setting's JSON write and the
// switch then shows what the player holds, and a write the player refuses (500) leaves the switch
// where the player has it, with a notice. Pictures of the page in both schemes go to the build
// folder.
#include "e2e/harness.h"

#include <QDir>
#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

namespace {

// The settings row whose caption reads `label`, among the rows the list has made.
QQuickItem *rowLabelled(QQuickItem *from, const QString &label)
{
    if (!from)
        return nullptr;
    if (from->objectName() == QLatin1String("SettingRow")) {
        QQuickItem *caption = e2e::Harness::find(from, QStringLiteral("caption"));
        return caption && caption->property("text").toString() == label ? from : nullptr;
    }
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *row = rowLabelled(child, label))
            return row;
    }
    return nullptr;
}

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
        const auto row = [&](const QString &label) {
            return rowLabelled(h.item(QStringLiteral("SettingsListTree")), label);
        };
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
};

QTEST_MAIN(TestEndToEndSettings)
#include "tst_e2e_settings.moc"
