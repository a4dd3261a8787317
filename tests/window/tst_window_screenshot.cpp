// Loads the real window with sample data, writes it as PNG files in the dark and the light scheme
// for a person to look at, and checks what assistive tools and the font set-up see.
#include "corvale/window/app_window.h"
#include "support/callback_recorder.h"
#include "ui/fonts.h"
#include "ui/ui_setup.h"

#include <QAccessible>
#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

// Keeps the callbacks the window makes.
struct CallRecorder : corvale::test::CallbackRecorder
{
    QStringList calls;
    void record(const char *name, const QVariantList &arguments) override
    {
        QStringList texts;
        for (const QVariant &argument : arguments)
            texts.append(argument.toString());
        calls.append(QString::fromLatin1(name) + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
};

class TestWindowScreenshot : public QObject
{
    Q_OBJECT

private:
    corvale::AppWindow m_interface;
    CallRecorder m_recorder;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;

    // Looks through the visual tree, which also holds the items that repeaters and loaders made.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *item(const char *name) const { return find(m_window->contentItem(), QLatin1String(name)); }

    void fillSampleData()
    {
        QList<corvale::PlayerItem> players(2);
        players[0].address = QStringLiteral("127.0.0.1:11000");
        players[0].name = QStringLiteral("Living Room");
        players[0].title = QStringLiteral("So What");
        players[0].artist = QStringLiteral("Miles Davis");
        players[0].volume = 35;
        players[0].playing = true;
        players[0].freshStatus = true;
        players[1].address = QStringLiteral("127.0.0.2:11000");
        players[1].name = QStringLiteral("Kitchen");
        m_interface.playerRows().replace(players);
        m_interface.setSelectedPlayer(0);

        QList<corvale::NavItem> nav;
        for (const char *title : {"Home", "Library", "Radio", "Playlists"}) {
            corvale::NavItem row;
            row.title = QString::fromLatin1(title);
            nav.append(row);
        }
        m_interface.navRows().replace(nav);
        m_interface.setPageTitle(QStringLiteral("Library"));
        m_interface.setCanGoBack(true);
        m_interface.setCanSearch(true);
        m_interface.setPositionSecs(83);
        m_interface.setPositionText(QStringLiteral("1:23"));
        m_interface.setLengthSecs(545);
        m_interface.setLengthText(QStringLiteral("9:05"));
        m_interface.setCanSeek(true);
        m_interface.setShuffleOn(true);
        m_interface.setRepeatMode(0);
        m_interface.setQualityLabel(QStringLiteral("FLAC 24/96"));
        m_interface.setArtTint(QColor(0xC0, 0x60, 0x3A));
        m_interface.setHasArtTint(true);
        m_interface.setQueueTitle(QStringLiteral("Queue · 12 tracks"));
        m_interface.setNowPlayingTitle(QStringLiteral("Indexing the library — 1,204 tracks"));
        m_interface.setUpgradeStage(QStringLiteral("Downloading"));
        m_interface.setUpgradeDetail(QStringLiteral("leave the player powered on"));
        m_interface.setUpgradeProgress(42);
        m_interface.showToast(QStringLiteral("Update started — leave the player powered on"));
    }

    void shoot(bool dark, const QString &file)
    {
        // The palette is a QML singleton; a small component of the same engine reaches it.
        QQmlComponent pin(m_engine);
        pin.setData("import QtQml\nimport Corvale\nQtObject { property bool dark; onDarkChanged: Theme.dark = dark }",
                    QUrl(QStringLiteral("qrc:/pin.qml")));
        std::unique_ptr<QObject> pinner(pin.createWithInitialProperties({{"dark", !dark}}));
        QVERIFY2(pinner, qPrintable(pin.errorString()));
        pinner->setProperty("dark", dark);
        QTest::qWait(900); // every fade and card has settled
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        const QString path = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file);
        QVERIFY(image.save(path));
        qInfo("wrote %s", qPrintable(path));
        // The background follows the scheme: dark pixels in the dark one, light in the light one.
        const QColor corner = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(corner.lightness() < 128, dark);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::setActive(true);
        m_engine = new QQmlApplicationEngine(this);
        corvale::ui::prepareEngine(*m_engine, &m_interface);
        fillSampleData();
        QString error;
        m_window = corvale::ui::loadWindow(*m_engine, corvale::ui::appWindowUrl(), &error);
        QVERIFY2(m_window, qPrintable(error));
        m_window->resize(1440, 860);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        delete m_engine;
        m_engine = nullptr;
    }

    void darkScheme() { shoot(true, QStringLiteral("window-dark.png")); }
    void lightScheme() { shoot(false, QStringLiteral("window-light.png")); }

    void accessibleLabels_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("label");
        QTest::newRow("shuffle") << "shuffle" << int(QAccessible::Button) << "Shuffle, on";
        QTest::newRow("previous") << "previous" << int(QAccessible::Button) << "Previous track";
        QTest::newRow("play") << "playPause" << int(QAccessible::Button) << "Pause";
        QTest::newRow("next") << "next" << int(QAccessible::Button) << "Next track";
        QTest::newRow("repeat") << "repeat" << int(QAccessible::Button) << "Repeat all";
        QTest::newRow("back") << "back" << int(QAccessible::Button) << "Back";
        QTest::newRow("queue toggle") << "queueToggle" << int(QAccessible::Button) << "Hide the play queue";
        QTest::newRow("player pill") << "pick" << int(QAccessible::Button) << "Player: Living Room";
        QTest::newRow("artwork") << "artTouch" << int(QAccessible::Button) << "Open Now Playing";
        QTest::newRow("scrubber") << "scrubber" << int(QAccessible::Slider) << "Position in the track";
        QTest::newRow("logo") << "logoText" << int(QAccessible::StaticText) << "CORVALE";
        QTest::newRow("page title") << "pageTitle" << int(QAccessible::StaticText) << "Library";
        QTest::newRow("stations row") << "navStations" << int(QAccessible::Button) << "My Stations";
        QTest::newRow("toast") << "toastText" << int(QAccessible::StaticText)
                               << "Update started — leave the player powered on";
    }

    void accessibleLabels()
    {
        QFETCH(QString, element);
        QFETCH(int, role);
        QFETCH(QString, label);
        QQuickItem *target = item(element.toLatin1());
        QVERIFY2(target, qPrintable(element));
        // A widget may carry its accessible part on an inner item (the scrubber's bar).
        std::function<QAccessibleInterface *(QQuickItem *)> faceOf = [&](QQuickItem *at) -> QAccessibleInterface * {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(at);
            if (face && int(face->role()) == role)
                return face;
            for (QQuickItem *child : at->childItems()) {
                if (QAccessibleInterface *inner = faceOf(child))
                    return inner;
            }
            return nullptr;
        };
        QAccessibleInterface *face = faceOf(target);
        QVERIFY2(face, "no accessible element of that role");
        QCOMPARE(int(face->role()), role);
        QCOMPARE(face->text(QAccessible::Name), label);
    }

    // What a screen reader's press does on the transport buttons: the same as a click while a
    // player is chosen, nothing at all while none is.
    void accessiblePressFollowsTheChosenPlayer()
    {
        m_interface.setCallbacks(&m_recorder);
        const auto press = [this](const char *name) {
            QQuickItem *button = item(name);
            QVERIFY2(button, name);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            QVERIFY(face && face->actionInterface());
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        m_interface.setSelectedPlayer(-1);
        for (const char *name : {"shuffle", "previous", "playPause", "next", "repeat"})
            press(name);
        QCOMPARE(m_recorder.calls, QStringList());
        m_interface.setSelectedPlayer(0);
        press("playPause");
        press("next");
        QCOMPARE(m_recorder.calls, QStringList({"playPause(127.0.0.1:11000)", "nextTrack(127.0.0.1:11000)"}));
        m_interface.setCallbacks(nullptr);
    }

    void unreadableFontFallsBack()
    {
        const QStringList families = corvale::ui::registerFonts({QStringLiteral(":/no/such/face.ttf")});
        QVERIFY(families.isEmpty());
    }

    void geistIsRegistered()
    {
        if (!QFile::exists(corvale::ui::embeddedFontFiles().constFirst()))
            QSKIP("built without the geist package");
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Geist")));
        QCOMPARE(QGuiApplication::font().pixelSize(), 13);
        QCOMPARE(QGuiApplication::font().family(), QStringLiteral("Geist"));
    }
};

QTEST_MAIN(TestWindowScreenshot)
#include "tst_window_screenshot.moc"
