// The window's interface object without QML: its published properties, their values at start,
// change notification, and the callbacks it hands on.
#include "corvale/window/app_window.h"

#include "corvale/core/callbacks.h"
#include "corvale/core/command.h"
#include "support/callback_recorder.h"

#include <QColor>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Records every callback the window hands on by name.
class RecordingSink : public corvale::test::CallbackRecorder {
public:
    using CallbackRecorder::CallbackRecorder;
    // Keeps the name and the arguments together in order of arrival, so a test can compare a whole
    // callback without a separate handler for each one.
    void record(const char *name, const QVariantList &arguments) override
    {
        calls.append({QString::fromLatin1(name), arguments});
    }
    // Nothing here empties the list, so a count covers everything since the sink was built.
    QList<QPair<QString, QVariantList>> calls;
};

// Names the properties the class declares itself, in order of declaration: list models when models
// is true, the others when it is false. Calling it once each way therefore covers every own
// property exactly once.
QStringList ownProperties(const QMetaObject *meta, bool models)
{
    QStringList names;
    // Starting at the offset leaves out what the base class declares, such as objectName of
    // QObject.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // The type has to be exactly a ListModelBase pointer. A property declared with a more
        // derived pointer type would count as a value, as chosenPlayer does with its own class.
        const bool isModel = p.metaType() == QMetaType::fromType<corvale::ListModelBase *>();
        if (isModel == models)
            names.append(QString::fromLatin1(p.name()));
    }
    return names;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, if there is one. Tests that need a window build their own, so no value carries over from
// one to the next.
class TestAppWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins the size of the interface through the static meta-object, without building a window.
    // Adding or removing a property or an invokable method means changing the totals here. Of the
    // 93 properties 20 are models, which leaves 73 values.
    void interfaceIsComplete()
    {
        const QMetaObject *meta = &corvale::AppWindow::staticMetaObject;
        const QStringList values = ownProperties(meta, false);
        const QStringList models = ownProperties(meta, true);
        QCOMPARE(values.size() + models.size(), 93);
        QCOMPARE(models.size(), 20);

        int invokables = 0;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            // Signals and slots stand in the same method table. Without this test on the type,
            // each change signal would be counted as an invokable method.
            if (meta->method(i).methodType() == QMetaMethod::Method)
                ++invokables;
        }
        QCOMPARE(invokables, 77);

        // Every value property notifies and can be written (the window itself writes a few).
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            // A constant property can have neither a notify signal nor a setter in Qt, so the
            // check below would fail on it.
            if (p.isConstant())
                continue;
            // The name is the failure message, because the loop would otherwise not tell which
            // property failed.
            QVERIFY2(p.hasNotifySignal() && p.isWritable(), p.name());
        }
    }

    // One row for each property, with the property's name as the row's tag. The test reads the tag
    // back to know which property to ask for.
    void initialValues_data()
    {
        QTest::addColumn<QVariant>("expected");
        // The shared values carry their exact type, since the test compares types as well. A
        // missing picture is an empty QUrl and not an empty string, and upgradeProgress needs 0.0
        // where the counters need the int 0.
        const QVariant noText = QString();
        const QVariant noPicture = QUrl();
        const QVariant no = false;
        const QVariant zero = 0;
        struct Row {
            const char *name;
            QVariant value;
        };
        const Row rows[] = {
            {"pageTitle", QStringLiteral("Browse")},
            {"canGoBack", no},
            {"settingsOpen", no},
            {"stationsOpen", no},
            {"nowPlayingOpen", no},
            {"customiseOpen", no},
            {"pageSerial", zero},
            {"emptyTitle", noText},
            {"emptyText", noText},
            {"emptyIcon", noPicture},
            {"loading", no},
            {"browseScrollRow", zero},
            {"browseScrollSerial", zero},
            {"jumpSerial", zero},
            {"listPageable", no},
            {"infoTitle", noText},
            {"infoSubtitle", noText},
            {"infoDetail", noText},
            {"infoImage", noPicture},
            {"canSearch", no},
            {"searchPrompt", QStringLiteral("Search")},
            {"serviceName", noText},
            {"serviceIcon", noPicture},
            {"nowPlayingTitle", noText},
            {"nowPlayingSubtitle", noText},
            {"nowPlayingArt", noPicture},
            {"nowPlayingThumb", noPicture},
            {"artTint", QColor(0, 0, 0, 0)},
            {"hasArtTint", no},
            {"qualityLabel", noText},
            {"positionSecs", zero},
            {"positionText", noText},
            {"lengthSecs", zero},
            {"lengthText", noText},
            {"canSeek", no},
            {"shuffleOn", no},
            {"repeatMode", 2},
            {"selectedPlayer", zero},
            {"playersSummary", noText},
            {"lookingForPlayers", no},
            {"queueCurrent", -1},
            {"queueTitle", noText},
            {"menuOpen", no},
            {"menuTitle", noText},
            {"menuSubtitle", noText},
            {"menuImage", noPicture},
            {"askingOpen", no},
            {"askingTitle", noText},
            {"askingText", noText},
            {"askingChoice", zero},
            {"settingsTyping", no},
            {"stationsEditing", no},
            {"stationsTyping", no},
            {"customiseTitle", noText},
            {"alarmEditorOpen", no},
            {"alarmExists", no},
            {"alarmHour", zero},
            {"alarmMinute", zero},
            {"alarmEndHour", zero},
            {"alarmEndMinute", zero},
            {"alarmDaysText", noText},
            {"offerPlayerName", noText},
            {"firmwarePlayerName", noText},
            {"switchInputName", noText},
            {"upgradeProgress", 0.0},
            {"upgradeStage", noText},
            {"upgradeDetail", noText},
            {"toastText", noText},
            {"toastSerial", zero},
        };
        for (const Row &row : rows)
            QTest::newRow(row.name) << row.value;
        // Guards against a row lost by accident and has to move with the table. The cast gives
        // both sides the type int, which QCOMPARE needs.
        QCOMPARE(int(std::size(rows)), 69);
    }

    void initialValues()
    {
        QFETCH(QVariant, expected);
        corvale::AppWindow window;
        const QVariant value = window.property(QTest::currentDataTag());
        // QObject::property answers an unknown name with an invalid QVariant, so a misspelt or
        // renamed property stops here with a clear message.
        QVERIFY2(value.isValid(), "no such property");
        // The types are compared first because QVariant converts between numbers when it compares:
        // an int 0 equals a double 0.0, and a property of the wrong type would pass on its value
        // alone.
        QCOMPARE(value.metaType(), expected.metaType());
        QCOMPARE(value, expected);
    }

    // Finds the models through the meta-object, so a newly published model is covered without a
    // change here.
    void modelsStartEmpty()
    {
        corvale::AppWindow window;
        for (const QString &name : ownProperties(window.metaObject(), true)) {
            auto *model = window.property(name.toLatin1()).value<corvale::ListModelBase *>();
            // The cast gives null if the property holds no such model, and the next lines
            // dereference it.
            QVERIFY2(model, qPrintable(name));
            QCOMPARE(model->count(), 0);
            // With the window as parent, a model's life is tied to the window that publishes it.
            QCOMPARE(model->parent(), &window);
        }
    }

    // Checks the rule on a text and on a floating point number. A setter that is given the value
    // already held must stay silent, or bindings would run again for nothing.
    void notifiesOnlyOnChange()
    {
        corvale::AppWindow window;
        QSignalSpy title(&window, &corvale::AppWindow::pageTitleChanged);
        QSignalSpy progress(&window, &corvale::AppWindow::upgradeProgressChanged);
        // Both values equal those at the start, so neither signal may fire.
        window.setPageTitle(QStringLiteral("Browse"));
        window.setUpgradeProgress(0.0);
        QCOMPARE(title.size(), 0);
        QCOMPARE(progress.size(), 0);
        window.setPageTitle(QStringLiteral("Settings"));
        window.setUpgradeProgress(42.5);
        // The second 42.5 in a row adds no signal, which is why the count below is 1 and not 2.
        window.setUpgradeProgress(42.5);
        QCOMPARE(title.size(), 1);
        QCOMPARE(progress.size(), 1);
    }

    // Showing the same text twice changes no text, so toastTextChanged alone could not tell a view
    // to show the toast again. The serial does: it goes from 0 to 1 to 2 while the text notifies
    // once.
    void toastMovesItsSerialEveryTime()
    {
        corvale::AppWindow window;
        QSignalSpy text(&window, &corvale::AppWindow::toastTextChanged);
        window.showToast(QStringLiteral("Saved"));
        window.showToast(QStringLiteral("Saved"));
        QCOMPARE(window.toastText(), QStringLiteral("Saved"));
        QCOMPARE(window.toastSerial(), 2);
        QCOMPARE(text.size(), 1);
        // Puts the serial at its largest value so that the next toast has to wrap. A reader may
        // test the serial for a change, but not for growth.
        window.setToastSerial(std::numeric_limits<int>::max());
        window.showToast(QStringLiteral("Again"));
        QCOMPARE(window.toastSerial(), std::numeric_limits<int>::min()); // wraps around
    }

    // The window's own changes: each clears or sets its value and sends nothing, except the chosen
    // player, which is marked before the program is asked for it.
    void windowChangesStayInTheWindow()
    {
        corvale::AppWindow window;
        RecordingSink sink;
        // The window gets a plain pointer to an object on the stack, so the sink stays the test's
        // own. It is set before the first change so that a stray callback would be recorded.
        window.setCallbacks(&sink);
        // Each value is first set to something other than its start value. Otherwise the dismiss
        // calls would have nothing to clear and the checks would pass without them.
        window.setMenuOpen(true);
        window.setOfferPlayerName(QStringLiteral("Kitchen"));
        window.setFirmwarePlayerName(QStringLiteral("Den"));
        window.setSwitchInputName(QStringLiteral("Optical"));
        window.showToast(QStringLiteral("Saved"));
        window.dismissMenu();
        window.dismissOffer();
        window.dismissUpdate();
        window.dismissInputSwitch();
        window.expireToast();
        QVERIFY(!window.menuOpen());
        QVERIFY(window.offerPlayerName().isEmpty() && window.firmwarePlayerName().isEmpty());
        QVERIFY(window.switchInputName().isEmpty() && window.toastText().isEmpty());
        window.markSettingsTyping();
        QVERIFY(window.settingsTyping());
        // Covers everything above at once: five setters and toasts, five dismissals and the typing
        // mark have handed on no callback.
        QVERIFY(sink.calls.isEmpty());

        corvale::PlayerItem kitchen;
        kitchen.address = QStringLiteral("127.0.0.3:11000");
        kitchen.name = QStringLiteral("Kitchen");
        // Two blank rows put Kitchen at row 2, which differs from the selected row 0 at the start,
        // so choosing it is a real change and notifies.
        window.playerRows().replace({corvale::PlayerItem{}, corvale::PlayerItem{}, kitchen});
        // Holds -1 until the selection notifies and -2 from then on.
        int selectedWhenAsked = -1;
        connect(&window, &corvale::AppWindow::selectedPlayerChanged, this, [&] { selectedWhenAsked = -2; });
        // The row and the address serve different ends: the row moves the selection inside the
        // window, and only the address is handed on, as the recorded arguments show.
        window.choosePlayer(2, QStringLiteral("127.0.0.3:11000"));
        QCOMPARE(window.selectedPlayer(), 2);
        QCOMPARE(selectedWhenAsked, -2);
        QCOMPARE(window.chosenPlayer().name(), QStringLiteral("Kitchen"));
        QCOMPARE(sink.calls.size(), 1);
        QCOMPARE(sink.calls.at(0).first, QStringLiteral("selectPlayer"));
        QCOMPARE(sink.calls.at(0).second, QVariantList{QStringLiteral("127.0.0.3:11000")});
    }

    // The chosen player shows the selected row field by field: a republished card notifies only
    // the fields that differ, a handler of one field reads the whole new player, and a row out of
    // range shows no player.
    void chosenPlayerNotifiesFieldByField()
    {
        corvale::AppWindow window;
        corvale::ChosenPlayer &chosen = window.chosenPlayer();
        // The property and the accessor must give the same object, so that what the program writes
        // is what QML reads.
        QCOMPARE(window.property("chosenPlayer").value<corvale::ChosenPlayer *>(), &chosen);
        const QMetaObject *meta = chosen.metaObject();
        QStringList fields;
        // A QSignalSpy cannot be copied, so the list holds shared pointers to the spies. Spies and
        // field names are added in step and share one index.
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            QVERIFY2(p.hasNotifySignal() && !p.isWritable(), p.name()); // QML reads, only the program writes
            fields.append(QString::fromLatin1(p.name()));
            spies.append(std::make_shared<QSignalSpy>(&chosen, p.notifySignal()));
        }
        // The order of declaration matters here, because the expected lists below name the changed
        // fields in this order.
        QCOMPARE(fields,
                 QStringList({"address", "name", "title", "artist", "album", "volume", "muted", "playing", "grouped",
                              "freshStatus"}));
        // Returns each field that notified as name=count and empties all spies, so every call
        // reports only what happened since the call before. A count above 1 would reveal a field
        // that notified twice for one update.
        const auto changed = [&] {
            QStringList out;
            for (qsizetype i = 0; i < spies.size(); ++i) {
                if (spies.at(i)->size() > 0)
                    out.append(fields.at(i) + QLatin1Char('=') + QString::number(spies.at(i)->size()));
                spies.at(i)->clear();
            }
            return out;
        };

        corvale::PlayerItem den;
        den.address = QStringLiteral("127.0.0.1:11000");
        den.name = QStringLiteral("Den");
        den.title = QStringLiteral("So What");
        den.volume = 20;
        den.playing = true;
        den.freshStatus = true;
        corvale::PlayerItem kitchen;
        kitchen.address = QStringLiteral("127.0.0.2:11000");
        kitchen.name = QStringLiteral("Kitchen");
        kitchen.volume = 20;
        kitchen.freshStatus = true;
        window.playerRows().replace({den, kitchen});
        // Row 0 is already the selected number, yet the fields must be filled from it. Artist,
        // album, muted and grouped still have their defaults in den and so are not listed.
        window.setChosenRow(0);
        QCOMPARE(changed(), QStringList({"address=1", "name=1", "title=1", "volume=1", "playing=1", "freshStatus=1"}));

        // A new status of the same player: the card's other lines change too, the chosen player
        // only where its own fields do.
        den.volume = 35;
        den.summaryLine = QStringLiteral("Louder");
        window.playerRows().replace({den, kitchen});
        // The row number is the same as before, but setting it again compares the fields with the
        // new list. Volume went from 20 to 35, and summaryLine is not among the chosen player's
        // fields.
        window.setChosenRow(0);
        QCOMPARE(changed(), QStringList({"volume=1"}));
        QCOMPARE(chosen.volume(), 35);

        QString addressSeenByName;
        // The handler reads another field than the one that notified. It must find Kitchen's
        // address, not Den's, so a handler never sees a mix of two players.
        connect(&chosen, &corvale::ChosenPlayer::nameChanged, this, [&] { addressSeenByName = chosen.address(); });
        window.setChosenRow(1);
        // From Den to Kitchen the title becomes empty, the volume goes from 35 to 20 and playing
        // turns false. Both have a fresh status, so freshStatus stays silent.
        QCOMPARE(changed(), QStringList({"address=1", "name=1", "title=1", "volume=1", "playing=1"}));
        QCOMPARE(addressSeenByName, kitchen.address);

        // The list has two rows, so row 2 is just past its end. The number is still kept as the
        // selection while the fields fall back to their defaults. Title and playing were already
        // empty and false for Kitchen, so they do not notify.
        window.setChosenRow(2);
        QCOMPARE(window.selectedPlayer(), 2);
        QCOMPARE(changed(), QStringList({"address=1", "name=1", "volume=1", "freshStatus=1"}));
        QCOMPARE(chosen.address(), QString());
        QCOMPARE(chosen.volume(), 0);
        QVERIFY(!chosen.freshStatus());
    }

    // While a field of the stations page types, a republish that clears the mark leaves it up;
    // once the field lets go, the mark goes and stays gone.
    void stationsTypingFollowsTheField()
    {
        corvale::AppWindow window;
        // markStationsTyping is the field's own word and holds the mark, while setStationsTyping
        // is the published value and cannot take it down as long as the field holds it.
        window.markStationsTyping(true);
        window.setStationsTyping(false);
        QVERIFY(window.stationsTyping());
        window.markStationsTyping(false);
        QVERIFY(!window.stationsTyping());
        // With no field holding the mark, the plain setter works in both directions again.
        window.setStationsTyping(true);
        window.setStationsTyping(false);
        QVERIFY(!window.stationsTyping());
    }

    // Covers the shapes of argument lists, not every callback. The C++ type of each argument must
    // match the method's parameter, since the call is looked up by name and type.
    void callbacksReachTheSink_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("address") << "playPause" << QVariantList{QStringLiteral("10.0.0.2:11000")};
        QTest::newRow("address and number") << "seek" << QVariantList{QStringLiteral("10.0.0.2:11000"), 151};
        QTest::newRow("none") << "groupAll" << QVariantList{};
        QTest::newRow("two numbers") << "moveQueueRow" << QVariantList{3, 1};
        QTest::newRow("flag") << "jumpToListEnd" << QVariantList{true};
        QTest::newRow("float") << "slideSetting" << QVariantList{7, 0.25};
        QTest::newRow("number and text") << "enterSettingText" << QVariantList{4, QStringLiteral("Den")};
        QTest::newRow("two texts") << "addStation" << QVariantList{QStringLiteral("Jazz"), QStringLiteral("http://j")};
    }

    // Calls the method by name through the meta-object, as QML would, and expects exactly one
    // callback with the same name and equal arguments.
    void callbacksReachTheSink()
    {
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        corvale::AppWindow window;
        RecordingSink sink;
        window.setCallbacks(&sink);

        bool invoked = false;
        // A row with three or more arguments matches no case. It leaves invoked false and fails
        // below until a case is added.
        switch (arguments.size()) {
        case 0:
            invoked = QMetaObject::invokeMethod(&window, method.toLatin1());
            break;
        case 1:
            // QGenericArgument takes the type's name and a pointer to the value inside the
            // variant, without a copy. The arguments list has to stay alive and unchanged until
            // the call is over.
            invoked = QMetaObject::invokeMethod(&window, method.toLatin1(),
                                                QGenericArgument(arguments[0].typeName(), arguments[0].constData()));
            break;
        case 2:
            invoked = QMetaObject::invokeMethod(&window, method.toLatin1(),
                                                QGenericArgument(arguments[0].typeName(), arguments[0].constData()),
                                                QGenericArgument(arguments[1].typeName(), arguments[1].constData()));
            break;
        }
        // invokeMethod returns false when no method fits the name and the argument types, which
        // separates a wrong row from a callback that got lost.
        QVERIFY(invoked);
        QCOMPARE(sink.calls.size(), 1);
        QCOMPARE(sink.calls.at(0).first, method);
        QCOMPARE(sink.calls.at(0).second, arguments);
    }

    // The callbacks reach the handlers, which send one command each.
    void callbacksReachTheHandlers()
    {
        // Declared before the handlers, whose function refers to it, so it outlives them.
        QList<corvale::Command> sent;
        corvale::Callbacks handlers([&sent](corvale::Command command) { sent.append(std::move(command)); });
        corvale::AppWindow window;
        window.setCallbacks(&handlers);

        window.playPause(QStringLiteral("127.0.0.1:11000"));
        window.moveQueueRow(3, 1);
        window.groupAll();
        QCOMPARE(sent.size(), 3);
        const auto address = corvale::parsePlayerAddress(u"127.0.0.1:11000");
        // Has to come before the address is dereferenced in the comparison below.
        QVERIFY(address);
        QVERIFY(sent.at(0)
                == corvale::Command(corvale::Command::Transport{*address, corvale::TransportCommand::Toggle{}}));
        QVERIFY(sent.at(1) == corvale::Command(corvale::Command::MoveQueueRow{3, 1}));
        QVERIFY(sent.at(2) == corvale::Command(corvale::Command::GroupAll{}));

        // An empty address (no player chosen) sends nothing.
        window.nextTrack(QString());
        // Still the three commands from above: the empty address was dropped before it became a
        // command.
        QCOMPARE(sent.size(), 3);

        // A recorder in front of the handlers sees the same callbacks; the handlers still send once.
        RecordingSink sink(&handlers);
        window.setCallbacks(&sink);
        window.groupAll();
        // One more and not two, so putting the recorder in between does not double the command.
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sink.calls.size(), 1);
        QCOMPARE(sink.calls.at(0).first, QStringLiteral("groupAll"));

        window.setCallbacks(nullptr);
        window.groupAll(); // without callbacks a callback does nothing
        // Both counts stay where they were, so neither the handlers nor the recorder set earlier
        // are still reached.
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sink.calls.size(), 1);
    }
};

// Runs on a QCoreApplication, so the tests need no display. The moc file is included after it
// because the test class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestAppWindow)
#include "tst_app_window.moc"
