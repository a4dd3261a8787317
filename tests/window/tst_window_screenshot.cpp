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
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <functional>

// Keeps the callbacks the window makes.
struct CallRecorder : corvale::test::CallbackRecorder {
    // One text for each callback, in the order they came. The tests compare the whole list, so an
    // unexpected extra call fails them as surely as an absent one.
    QStringList calls;
    // Turns a callback into a text that QCOMPARE can print and compare: the name, then the
    // arguments as strings between brackets, parted by commas. openNavItem with 2 and 0 becomes
    // "openNavItem(2,0)"; a callback without arguments ends in "()".
    void record(const char *name, const QVariantList &arguments) override
    {
        QStringList texts;
        for (const QVariant &argument : arguments)
            texts.append(argument.toString());
        calls.append(QString::fromLatin1(name) + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
};

// All tests share one window, which initTestCase loads once over sample data. Qt Test runs the
// slots in the order they are declared and feeds each one that has a _data partner row by row, so
// a test that changes m_interface has to put it back for those after it: showDialog closes what it
// opened, and the press test chooses player 0 again. The expected labels and calls further down
// repeat values from fillSampleData and sampleNavigation, so a change to the samples needs a
// matching change there.
class TestWindowScreenshot : public QObject {
    Q_OBJECT

private:
    corvale::AppWindow m_interface;
    // Attached with setCallbacks only for the length of the tests that press something. Its list
    // outlives each of them.
    CallRecorder m_recorder;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;

    // Looks through the visual tree, which also holds the items that repeaters and loaders made.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        // The starting item counts as well, and the search goes depth first in childItems order,
        // so of several items with the same objectName the first one met is returned.
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        // A null result means that nothing in this branch has the name; the callers check for it
        // before they use the item.
        return nullptr;
    }
    QQuickItem *item(const char *name) const { return find(m_window->contentItem(), QLatin1String(name)); }

    // A player's navigation: its own entries, a section with a link and one without, an entry
    // without a pictogram, and the entry opened last.
    static QList<corvale::NavItem> sampleNavigation()
    {
        struct Sample {
            const char *title;
            const char *extra;
            const char *icon;
            int level;
            int itemIndex;
            bool current;
        };
        // Level 2 is a heading, level 1 an entry under a heading and level 0 one of the window's
        // own entries. Each level counts its itemIndex on its own and carries on across headings,
        // so the entry after the "Library" heading has index 3, not 0. Level and index together
        // are what openNavItem is expected to report.
        const Sample samples[] = {
            {"Home", "", "home", 0, 0, false},
            {"Search", "", "magnifier", 0, 1, false},
            {"Presets", "", "bookmark", 0, 2, false},
            {"Favorites", "", "star", 0, 3, false},
            {"Streaming Services", "EDIT", "", 2, 0, false},
            {"TIDAL", "", "waveform", 1, 0, true},
            {"TuneIn", "", "broadcast", 1, 1, false},
            {"Radio Paradise", "", "antenna", 1, 2, false},
            {"Library", "", "", 2, 1, false},
            {"Local Music", "", "library", 1, 3, false},
            {"Optical In", "", "", 1, 4, false},
        };
        QList<corvale::NavItem> rows;
        for (const Sample &sample : samples) {
            corvale::NavItem row;
            row.title = QString::fromLatin1(sample.title);
            row.extra = QString::fromLatin1(sample.extra);
            row.level = sample.level;
            row.itemIndex = sample.itemIndex;
            row.heading = sample.level == 2;
            // Looks at the first character, so an empty name means no pictogram. The pointer
            // itself must not be null.
            row.hasIcon = *sample.icon != 0;
            // A row without a pictogram keeps its default, empty address, so no image is asked for
            // under an empty name.
            if (row.hasIcon)
                row.icon = QUrl(QStringLiteral("image://icon/") + QString::fromLatin1(sample.icon));
            row.current = sample.current;
            rows.append(row);
        }
        return rows;
    }

    // The navigation list's row showing `title`.
    QQuickItem *navRow(const QString &title) const
    {
        // A std::function because the lambda calls itself, which it could not do through a
        // variable declared auto.
        std::function<QQuickItem *(QQuickItem *)> look = [&](QQuickItem *at) -> QQuickItem * {
            // The rows share one objectName, so the title has to tell them apart. The first match
            // in tree order wins.
            if (at->objectName() == QLatin1String("navRow") && at->property("title").toString() == title)
                return at;
            for (QQuickItem *child : at->childItems()) {
                if (QQuickItem *found = look(child))
                    return found;
            }
            return nullptr;
        };
        return look(m_window->contentItem());
    }

    // Role and name of each child that assistive tools find under `face`, and whether each child
    // names `face` as its parent in turn.
    static QStringList childrenOf(QAccessibleInterface *face)
    {
        QStringList out;
        for (int i = 0; i < face->childCount(); ++i) {
            // An index without a child still adds an entry to the list, so the position of each
            // text stays equal to the child's index and a gap shows up in the comparison.
            QAccessibleInterface *child = face->child(i);
            if (!child) {
                out.append(QStringLiteral("(none)"));
                continue;
            }
            // Compares the objects behind the two interfaces, since the object is what identifies
            // the item.
            const bool back = child->parent() && child->parent()->object() == face->object();
            // Name and suffix go into one arg call, which fills both places in a single pass; a
            // name that holds "%3" itself is therefore left as it is. A child without a name gives
            // its role number and a trailing space, which navigationRowsToAssistiveTools expects
            // for a bare image.
            out.append(QStringLiteral("%1 %2%3")
                           .arg(int(child->role()))
                           .arg(child->text(QAccessible::Name), back ? QString() : QStringLiteral(" (other parent)")));
        }
        return out;
    }

    // Runs before the window is loaded, so the QML finds these values on its first evaluation.
    void fillSampleData()
    {
        QList<corvale::PlayerItem> players(2);
        players[0].address = QStringLiteral("127.0.0.1:11000");
        players[0].name = QStringLiteral("Living Room");
        players[0].title = QStringLiteral("So What");
        players[0].artist = QStringLiteral("Miles Davis");
        players[0].volume = 35;
        // This is why accessibleLabels expects the play button to be called "Pause".
        players[0].playing = true;
        players[0].freshStatus = true;
        // The second player gets only an address and a name; its other fields keep their defaults.
        players[1].address = QStringLiteral("127.0.0.2:11000");
        players[1].name = QStringLiteral("Kitchen");
        m_interface.playerRows().replace(players);
        // Row 0 is the living room, so the players have to be in place first. Its name is expected
        // in the label of the player pill and its address in the recorded transport calls.
        m_interface.setChosenRow(0);

        m_interface.navRows().replace(sampleNavigation());
        m_interface.setPageTitle(QStringLiteral("Library"));
        m_interface.setCanGoBack(true);
        m_interface.setCanSearch(true);
        // Seconds and text are set separately and have to agree by hand: 83 is 60 + 23, shown as
        // 1:23, and 545 is 9 × 60 + 5, shown as 9:05.
        m_interface.setPositionSecs(83);
        m_interface.setPositionText(QStringLiteral("1:23"));
        m_interface.setLengthSecs(545);
        m_interface.setLengthText(QStringLiteral("9:05"));
        m_interface.setCanSeek(true);
        m_interface.setShuffleOn(true);
        // Mode 0 is the one that accessibleLabels expects to hear as "Repeat all".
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

    // `probe` is a point that shows the scheme's background: the window's middle unless given.
    void shoot(bool dark, const QString &file, QPoint probe = {})
    {
        // The palette is a QML singleton; a small component of the same engine reaches it.
        QQmlComponent pin(m_engine);
        pin.setData("import QtQml\nimport Corvale\nQtObject { property bool dark; onDarkChanged: Theme.dark = dark }",
                    QUrl(QStringLiteral("qrc:/pin.qml")));
        // Starts with the opposite value so that the assignment below is a real change. QML sends
        // no change signal for an equal value: a fresh `dark` is false, so asking for the light
        // scheme would otherwise never run onDarkChanged.
        std::unique_ptr<QObject> pinner(pin.createWithInitialProperties({{"dark", !dark}}));
        QVERIFY2(pinner, qPrintable(pin.errorString()));
        // The handler copies the value into Theme, which keeps it after the small component is
        // gone. The window stays in this scheme until the next call of shoot.
        pinner->setProperty("dark", dark);
        QTest::qWait(900); // every fade and card has settled
        // The grabbed image is measured in device pixels, which matters for the probe below.
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        const QString path = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file);
        QVERIFY(image.save(path));
        qInfo("wrote %s", qPrintable(path));
        // The background follows the scheme: dark pixels in the dark one, light in the light one.
        const QPoint at =
            probe.isNull() ? QPoint(image.width() / 2, image.height() / 2) : probe * image.devicePixelRatio();
        // A given probe is in window coordinates and was scaled to the image: at a ratio of 2,
        // (100, 50) reads the pixel (200, 100). The default comes from the image's own size and
        // needs no scaling. A probe of (0, 0) counts as not given.
        const QColor corner = image.pixelColor(at);
        // Lightness runs from 0 to 255 and is split in the middle: a grey of 30 passes only as
        // dark, one of 230 only as light.
        QCOMPARE(corner.lightness() < 128, dark);
    }

    // Shows or hides one of the window's menus and dialogs, filled with sample texts.
    void showDialog(const QString &dialog, bool shown)
    {
        // The menu and the question have an open flag of their own, set after their rows and texts
        // so that they appear already filled. The other three follow a name instead: a name shows
        // them, an empty one hides them.
        if (dialog == QLatin1String("menu")) {
            QList<corvale::ActionItem> rows(3);
            rows[0].label = QStringLiteral("Play now");
            rows[1].label = QStringLiteral("Add next");
            rows[2].label = QStringLiteral("Go to the album with a title too long for one row of the menu");
            m_interface.menuRows().replace(rows);
            m_interface.setMenuSubtitle(QStringLiteral("So What"));
            m_interface.setMenuTitle(QStringLiteral("Miles Davis · Kind of Blue"));
            // The position is a property of the window itself, not of the interface object. It
            // lies inside the 1440 by 860 window that initTestCase sets up.
            m_window->setProperty("menuX", 900);
            m_window->setProperty("menuY", 300);
            m_interface.setMenuOpen(shown);
        } else if (dialog == QLatin1String("asking")) {
            QList<corvale::AskChoice> choices(3);
            const char *labels[] = {"Cancel", "Replace", "Add to the end"};
            for (int i = 0; i < 3; ++i) {
                choices[i].label = QString::fromLatin1(labels[i]);
                choices[i].itemIndex = i;
                // "Cancel", at index 0, is the one choice without an action.
                choices[i].hasAction = i > 0;
            }
            m_interface.askingChoices().replace(choices);
            m_interface.setAskingTitle(QStringLiteral("Replace the play queue?"));
            m_interface.setAskingText(QStringLiteral("The queue holds 12 tracks. Replacing it removes them."));
            m_interface.setAskingChoice(0);
            m_interface.setAskingOpen(shown);
        } else if (dialog == QLatin1String("offer")) {
            m_interface.setOfferPlayerName(shown ? QStringLiteral("Living Room") : QString());
        } else if (dialog == QLatin1String("update")) {
            m_interface.setFirmwarePlayerName(shown ? QStringLiteral("Living Room") : QString());
        } else if (dialog == QLatin1String("input")) {
            m_interface.setSwitchInputName(shown ? QStringLiteral("Optical In") : QString());
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt otherwise waits for an assistive tool to ask before it turns accessibility on, and
        // none does in a test run. It comes before loading so that the items are created with it
        // on.
        QAccessible::setActive(true);
        m_engine = new QQmlApplicationEngine(this);
        // The engine gets the interface object before any QML is loaded, because the window's
        // bindings read from it.
        corvale::ui::prepareEngine(*m_engine, &m_interface);
        fillSampleData();
        QString error;
        // A failed check in initTestCase makes Qt Test leave out the test functions, so they can
        // rely on m_window being set.
        m_window = corvale::ui::loadWindow(*m_engine, corvale::ui::appWindowUrl(), &error);
        QVERIFY2(m_window, qPrintable(error));
        // A fixed size keeps the pictures comparable and puts the default probe of shoot at the
        // window's middle, (720, 430).
        m_window->resize(1440, 860);
        // Grabbing and item positions need a window that is really on show, not merely created.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        // Deleted here although `this` is its parent: QObject deletes its children only after the
        // members of this class are destroyed, so the QML would otherwise outlive m_interface,
        // which it reads.
        delete m_engine;
        m_engine = nullptr;
    }

    void darkScheme() { shoot(true, QStringLiteral("window-dark.png")); }
    void lightScheme() { shoot(false, QStringLiteral("window-light.png")); }

    // `element` is an objectName for item(), `role` picks the accessible part on or below it and
    // `label` is the exact name expected there. Several labels depend on the sample state, such as
    // "Shuffle, on".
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
        QTest::newRow("stations row") << "navStations" << int(QAccessible::ListItem) << "My Stations";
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
            // Items without an accessible part give null here, and the search goes on into their
            // children. The first part with the wanted role wins.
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
        // Presses through the accessibility interface, without any mouse event. The lambda has to
        // return nothing, because a failed QVERIFY leaves it with a plain return.
        const auto press = [this](const char *name) {
            QQuickItem *button = item(name);
            QVERIFY2(button, name);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            QVERIFY(face && face->actionInterface());
            face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        // Row -1 stands for no chosen player. All five buttons are pressed in this state before
        // the list is checked once.
        m_interface.setChosenRow(-1);
        for (const char *name : {"shuffle", "previous", "playPause", "next", "repeat"})
            press(name);
        QCOMPARE(m_recorder.calls, QStringList());
        m_interface.setChosenRow(0);
        press("playPause");
        press("next");
        // The list holds exactly these two calls, so the five earlier presses left nothing behind,
        // not even late. The argument is the address of player 0.
        QCOMPARE(m_recorder.calls, QStringList({"playPause(127.0.0.1:11000)", "nextTrack(127.0.0.1:11000)"}));
        m_interface.setCallbacks(nullptr);
    }

    // The navigation rows as assistive tools meet them: list items of the list, a heading heard as
    // not enabled and not selectable whose pill, inside it, is a button that opens the section's
    // link; an entry's picture is an image only when it is not a pictogram.
    void navigationRowsToAssistiveTools()
    {
        m_interface.setCallbacks(&m_recorder);
        // The recorder still holds the two calls of the press test; without this the first
        // comparison below would see them.
        m_recorder.calls.clear();
        QQuickItem *list = item("navList");
        QVERIFY(list);
        QAccessibleInterface *listFace = QAccessible::queryAccessibleInterface(list);
        QVERIFY(listFace);
        QCOMPARE(listFace->role(), QAccessible::List);

        QQuickItem *heading = navRow(QStringLiteral("Streaming Services"));
        QVERIFY(heading);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(heading);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::ListItem);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Streaming Services"));
        QVERIFY(face->state().disabled);
        QVERIFY(!face->state().selectable);
        // The link between list and row is checked from both ends, here upwards and next
        // downwards, because assistive tools walk the tree in both directions.
        QVERIFY(face->parent() && face->parent()->object() == list);
        QVERIFY(listFace->indexOfChild(face) >= 0);
        // A valid rectangle has a width and a height above zero, so a tool has something to point
        // at.
        QVERIFY(face->rect().isValid());
        // The order counts too: the text comes first and the pill second, which is why child 1 is
        // taken as the pill below.
        QCOMPARE(childrenOf(face),
                 QStringList({QStringLiteral("%1 Streaming Services").arg(int(QAccessible::StaticText)),
                              QStringLiteral("%1 EDIT").arg(int(QAccessible::Button))}));

        QAccessibleInterface *pill = face->child(1);
        QVERIFY(pill && pill->actionInterface());
        // Pressing the heading itself must do nothing. The pill is pressed after that, so the call
        // it records can come only from the pill.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_recorder.calls, QStringList());
        pill->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Level 2, index 0: the first heading in sampleNavigation.
        QCOMPARE(m_recorder.calls, QStringList({QStringLiteral("openNavItem(2,0)")}));

        QAccessibleInterface *current = QAccessible::queryAccessibleInterface(navRow(QStringLiteral("TIDAL")));
        QVERIFY(current);
        QVERIFY(!current->state().disabled);
        QVERIFY(current->state().selectable);
        QVERIFY(current->state().selected);
        // This entry has a pictogram, yet its text is the only child listed.
        QCOMPARE(childrenOf(current), QStringList({QStringLiteral("%1 TIDAL").arg(int(QAccessible::StaticText))}));
        current->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Looks at the last call only, since the pill's call is still in the list. Level 1, index
        // 0 is the entry marked as current.
        QCOMPARE(m_recorder.calls.last(), QStringLiteral("openNavItem(1,0)"));

        QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(navRow(QStringLiteral("Optical In")));
        QVERIFY(plain);
        QVERIFY(!plain->state().selected);
        // The entry without a pictogram shows a nameless image ahead of its text, hence the role
        // number followed by just a space.
        QCOMPARE(childrenOf(plain),
                 QStringList({QStringLiteral("%1 ").arg(int(QAccessible::Graphic)),
                              QStringLiteral("%1 Optical In").arg(int(QAccessible::StaticText))}));
        m_interface.setCallbacks(nullptr);
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("dark");
        // Five dialogs in two schemes make ten rows, named like "menu, dark".
        for (const char *dialog : {"menu", "asking", "offer", "update", "input"}) {
            for (bool dark : {true, false})
                QTest::addRow("%s, %s", dialog, dark ? "dark" : "light") << QString::fromLatin1(dialog) << dark;
        }
    }

    void dialogs()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, dark);
        showDialog(dialog, true);
        // The card needs time to be created and laid out before its position is read.
        QTest::qWait(200);
        // Just inside the card's top left corner: the card's own colour.
        const char *cards[] = {"card", "asked", "notice", "firmware", "ask"};
        // Runs parallel to `cards`: the position of a dialog here picks its card's objectName
        // there, so "offer", at index 2, leads to "notice". A new dialog needs an entry at the
        // same place in both, a branch in showDialog and a row in dialogs_data.
        const QStringList dialogs{"menu", "asking", "offer", "update", "input"};
        QQuickItem *card = item(cards[dialogs.indexOf(dialog)]);
        QVERIFY(card);
        // The window's middle need not lie on the card, so shoot gets a point of its own. An
        // unscaled card at (600, 250) gives (614, 256).
        const QPoint probe = card->mapToScene(QPointF(14, 6)).toPoint();
        shoot(dark,
              QStringLiteral("dialog-%1-%2.png").arg(dialog, dark ? QStringLiteral("dark") : QStringLiteral("light")),
              probe);
        // A failed check inside shoot returns only from shoot, so the dialog is still closed and
        // does not cover the next row's picture.
        showDialog(dialog, false);
        QTest::qWait(300); // the menu's fade-out
    }

    void unreadableFontFallsBack()
    {
        const QStringList families = corvale::ui::registerFonts({QStringLiteral(":/no/such/face.ttf")});
        QVERIFY(families.isEmpty());
    }

    // The logo's face reaches the program packed as WOFF; unpacked, it is a face the font
    // database takes. A damaged file gives nothing to register, never a part of a face.
    void woffUnpacking_data()
    {
        // Each key selects the branch in woffUnpacking that spoils the file in that way; a new row
        // needs a branch there.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("registers");
        QTest::newRow("as shipped") << QString() << true;
        QTest::newRow("cut inside the table list") << QStringLiteral("cut-directory") << false;
        QTest::newRow("cut inside the last table") << QStringLiteral("cut-table") << false;
        QTest::newRow("a table said to lie past the end") << QStringLiteral("far-table") << false;
        QTest::newRow("a table packed larger than unpacked") << QStringLiteral("grown-table") << false;
        QTest::newRow("a packed table that does not unpack") << QStringLiteral("broken-stream") << false;
        QTest::newRow("no tables") << QStringLiteral("no-tables") << false;
        QTest::newRow("a TrueType file, not WOFF") << QStringLiteral("plain") << false;
    }

    void woffUnpacking()
    {
        QFETCH(QString, damage);
        QFETCH(bool, registers);
        // Relies on the order of the list: the logo's face is the last entry, while
        // geistIsRegistered looks at the first.
        const QString path = corvale::ui::embeddedFontFiles().constLast();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            QFAIL("built without the @fontsource/geo package (scripts/setup installs it)");
        QByteArray woff = file.readAll();
        // WOFF stores its numbers big-endian. Both helpers hold `woff` by reference, so they work
        // on the copy in memory as the branches below change it.
        const auto put32 = [&woff](qsizetype at, quint32 value) { qToBigEndian(value, woff.data() + at); };
        const auto get32 = [&woff](qsizetype at) { return qFromBigEndian<quint32>(woff.constData() + at); };
        // The table count is a 16-bit number at byte 12 of the header.
        const int tables = qFromBigEndian<quint16>(woff.constData() + 12);
        // The header takes 44 bytes and each entry 20. With 10 tables the last entry starts at 44
        // + 9 × 20 = 224, and "cut-directory" then ends the file at 234, in the middle of that
        // entry.
        const qsizetype last = 44 + (tables - 1) * 20; // the last entry of the table list
        // The packed table that lies furthest into the file.
        qsizetype packed = -1;
        for (qsizetype entry = 44; entry < 44 + tables * 20; entry += 20) {
            // In an entry, the offset of the table is at +4, its stored length at +8 and its
            // unpacked length at +12. Equal lengths mean that the table is stored as it is, so
            // only a shorter stored length marks a packed one.
            if (get32(entry + 8) < get32(entry + 12) && (packed < 0 || get32(entry + 4) > get32(packed + 4)))
                packed = entry;
        }
        // The branches that damage a packed table would otherwise read and write at places counted
        // from -1.
        QVERIFY(packed > 0);
        if (damage == QLatin1String("cut-directory"))
            woff.truncate(last + 10);
        else if (damage == QLatin1String("cut-table"))
            woff.truncate(qsizetype(get32(packed + 4) + get32(packed + 8)) - 1);
        else if (damage == QLatin1String("far-table"))
            put32(last + 4, quint32(woff.size()));
        else if (damage == QLatin1String("grown-table"))
            put32(packed + 8, get32(packed + 12) + 1);
        else if (damage == QLatin1String("broken-stream")) {
            // Skips the two bytes of the zlib header and inverts the first byte of the compressed
            // data, so the header still looks right and the failure comes from the unpacking
            // itself.
            woff[qsizetype(get32(packed + 4)) + 2] = char(~woff.at(qsizetype(get32(packed + 4)) + 2));
            // The warning is part of the expected result. Qt Test also fails the row if the
            // warning does not come.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^qUncompress: ")));
        } else if (damage == QLatin1String("no-tables"))
            woff[12] = woff[13] = '\0';
        else if (damage == QLatin1String("plain"))
            woff = corvale::ui::sfntFromWoff(woff);

        // In the "plain" row `woff` has already been unpacked once, so the function gets its own
        // output here and has to turn it down.
        const QByteArray face = corvale::ui::sfntFromWoff(woff);
        QCOMPARE(!face.isEmpty(), registers);
        if (!registers)
            return;
        // The length is given because the text starts with a zero byte and would otherwise count
        // as empty. These four bytes open a TrueType font.
        QVERIFY(face.startsWith(QByteArray("\0\1\0\0", 4)));
        const int id = QFontDatabase::addApplicationFontFromData(face);
        QVERIFY(id >= 0);
        // Exactly one family is expected, so the file must hold that face and no other.
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Geo")});
        // Takes the face out again, so that the next row and the later tests do not find this copy
        // in the font database.
        QFontDatabase::removeApplicationFont(id);
    }

    // Looks at the font database and the application's default font as they stand once
    // initTestCase has run.
    void geistIsRegistered()
    {
        // The first embedded file stands for the whole package; a build without it skips this test
        // instead of failing.
        if (!QFile::exists(corvale::ui::embeddedFontFiles().constFirst()))
            QSKIP("built without the geist package");
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Geist")));
        QCOMPARE(QGuiApplication::font().pixelSize(), 13);
        QCOMPARE(QGuiApplication::font().family(), QStringLiteral("Geist"));
    }
};

// The generated main creates the application object before the test object, so members such as
// m_interface are built and destroyed while it exists. The .moc file has to follow because a class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestWindowScreenshot)
#include "tst_window_screenshot.moc"
