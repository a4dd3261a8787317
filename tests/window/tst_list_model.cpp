// The window's diffing list model: a republished list reaches views as precise row changes.
#include "corvale/window/list_model.h"
#include "corvale/window/rows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using corvale::QueueItem;
using corvale::RowListModel;
using corvale::SettingItem;
using corvale::StationItem;

namespace {

// The address is made from the name, so two rows with different names differ in both roles.
// Turning "b" into "B" thus changes the whole row.
QList<StationItem> stations(const QStringList &names)
{
    QList<StationItem> rows;
    for (const QString &name : names)
        rows.append(StationItem{name, QStringLiteral("http://radio.example/") + name});
    return rows;
}

// Counts every kind of notification a view can receive.
struct Spies {
    // The spies count from the moment they are built, so a test fills the model first.
    // countChanged is named as text because QAbstractItemModel has no such signal: the text is
    // looked up in the real object at run time.
    explicit Spies(QAbstractItemModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted), removed(model, &QAbstractItemModel::rowsRemoved),
          moved(model, &QAbstractItemModel::rowsMoved), changed(model, &QAbstractItemModel::dataChanged),
          reset(model, &QAbstractItemModel::modelReset), count(model, SIGNAL(countChanged()))
    {}
    QSignalSpy inserted, removed, moved, changed, reset, count;
};

// Queue rows numbered by their place, as the player numbers its queue.
QList<QueueItem> songs(const QStringList &titles)
{
    QList<QueueItem> rows;
    for (const QString &title : titles) {
        QueueItem row;
        row.title = title;
        row.artist = QStringLiteral("Artist of ") + title;
        // The size before the append is the row's own index, so the first song gets 0. A list in a
        // new order is numbered afresh, just as a republished queue would be.
        row.itemId = int(rows.size());
        rows.append(row);
    }
    return rows;
}

// Joins title and number, as in "b#1", so one comparison checks both the order and the numbering.
QStringList titles(const RowListModel<QueueItem> &model)
{
    QStringList out;
    for (const QueueItem &row : model.rows())
        out.append(row.title + u'#' + QString::number(row.itemId));
    return out;
}

// Reads through index and data as a view does, so it also checks the path from role to field. The
// first field has the role Qt::UserRole + 1.
QStringList names(const RowListModel<StationItem> &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.data(model.index(i), Qt::UserRole + 1).toString());
    return out;
}

} // namespace

// Most tests follow one pattern: fill the model, attach spies, publish again and count the
// signals. The final rows alone would not do, since a full reset would also give the right rows.
class TestListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Roles are numbered from Qt::UserRole + 1 in the order of the fields. The size of 2 shows
    // that the default roles of Qt, such as display, are not offered.
    void rolesAreTheFieldNames()
    {
        RowListModel<StationItem> model;
        const auto roles = model.roleNames();
        QCOMPARE(roles.value(Qt::UserRole + 1), QByteArray("name"));
        QCOMPARE(roles.value(Qt::UserRole + 2), QByteArray("url"));
        QCOMPARE(roles.size(), 2);

        RowListModel<corvale::PlayerItem> players;
        QVERIFY(players.roleNames().values().contains("freshStatus"));
        QVERIFY(players.roleNames().values().contains("address"));
    }

    // Each row: the list before, the list after, and what a view must be told.
    void replaceIsPrecise_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("resets");

        // Four different rows, so each case below has rows before and after the place that
        // changes.
        const QStringList abcd{"a", "b", "c", "d"};
        QTest::newRow("same list: nothing") << abcd << abcd << 0 << 0 << 0 << 0 << 0;
        // The four rows arrive as one range. The counts are signals, not rows, here and below.
        QTest::newRow("into an empty list: one insert") << QStringList{} << abcd << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("emptied: one remove") << abcd << QStringList{} << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("appended") << abcd << QStringList{"a", "b", "c", "d", "e", "f"} << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("inserted at the front") << abcd << QStringList{"x", "a", "b", "c", "d"} << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("inserted in the middle")
            << abcd << QStringList{"a", "b", "x", "c", "d"} << 1 << 0 << 0 << 0 << 0;
        // "b" and "c" stand side by side and leave as one range, hence one remove.
        QTest::newRow("removed from the middle") << abcd << QStringList{"a", "d"} << 0 << 1 << 0 << 0 << 0;
        // "B" shares nothing with "b", but it stands in the same place between rows that stay, so
        // it counts as a change and not as a remove and an insert.
        QTest::newRow("one row changed") << abcd << QStringList{"a", "B", "c", "d"} << 0 << 0 << 0 << 1 << 0;
        // Neighbours whose same roles changed are one notification.
        QTest::newRow("changed and grown") << abcd << QStringList{"a", "B", "C", "D", "e"} << 1 << 0 << 0 << 1 << 0;
        // Rows 0 and 3 do not touch, and one range over them would also report the unchanged rows
        // 1 and 2, so two signals are expected.
        QTest::newRow("changed apart") << abcd << QStringList{"A", "b", "c", "D"} << 0 << 0 << 0 << 2 << 0;
        // Only "a" travels, from row 0 to row 2. Moving "b" and "c" up instead would give the same
        // list, but the count allows a single move signal.
        QTest::newRow("moved down") << abcd << QStringList{"b", "c", "a", "d"} << 0 << 0 << 1 << 0 << 0;
        QTest::newRow("moved up") << abcd << QStringList{"a", "d", "b", "c"} << 0 << 0 << 1 << 0 << 0;
        QTest::newRow("swapped neighbours") << abcd << QStringList{"b", "a", "c", "d"} << 0 << 0 << 1 << 0 << 0;
        // No row survives, so a reset replaces the removes and inserts. The length also goes from
        // 4 to 3, and the test expects one countChanged for that.
        QTest::newRow("a whole other list: reset") << abcd << QStringList{"p", "q", "r"} << 0 << 0 << 0 << 0 << 1;
    }

    void replaceIsPrecise()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserts);
        QFETCH(int, removes);
        QFETCH(int, moves);
        QFETCH(int, changes);
        QFETCH(int, resets);

        RowListModel<StationItem> model;
        // Built before the first fill, so it watches every step. It checks the model's consistency
        // as signals arrive and reports a breach as a failure of the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace(stations(before));
        Spies spies(&model);
        // Kept for comparison only: the test asks whether the revision moved, not by how much.
        const int revision = model.revision();

        model.replace(stations(after));

        QCOMPARE(names(model), after);
        QCOMPARE(model.count(), after.size());
        QCOMPARE(spies.inserted.size(), inserts);
        QCOMPARE(spies.removed.size(), removes);
        QCOMPARE(spies.moved.size(), moves);
        QCOMPARE(spies.changed.size(), changes);
        QCOMPARE(spies.reset.size(), resets);
        // The count notifies once when the length differs and stays silent otherwise, for instance
        // after a move or a change in place.
        QCOMPARE(spies.count.size(), before.size() == after.size() ? 0 : 1);
        // The revision must move exactly when the content differs, so a reader can use it to skip
        // a list that is the same.
        QCOMPARE(model.revision() != revision, before != after);
    }

    // A row's number in the list is no part of what it is: moving, adding or taking away a song
    // keeps every other row's delegate, and the renumbered rows are one change of that role.
    void placeFieldsFollowAsOneChange_data()
    {
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("firstRenumbered"); // -1: none
        QTest::addColumn<int>("lastRenumbered");

        // "a" goes from row 0 to row 4 and "b" to "e" move up by one, so rows 0 to 4 get a new
        // number. "f" keeps 5 and stays out of the range.
        QTest::newRow("first song to the fifth place")
            << QStringList{"b", "c", "d", "e", "a", "f"} << 0 << 0 << 1 << 0 << 4;
        QTest::newRow("last song to the front") << QStringList{"f", "a", "b", "c", "d", "e"} << 0 << 0 << 1 << 0 << 5;
        QTest::newRow("neighbours swapped") << QStringList{"a", "c", "b", "d", "e", "f"} << 0 << 0 << 1 << 1 << 2;
        // "x" comes in at row 2 with its number already right. Only "c" to "f" behind it shift, to
        // rows 3 to 6.
        QTest::newRow("one song added in the middle")
            << QStringList{"a", "b", "x", "c", "d", "e", "f"} << 1 << 0 << 0 << 3 << 6;
        QTest::newRow("one song taken from the front") << QStringList{"b", "c", "d", "e", "f"} << 0 << 1 << 0 << 0 << 4;
        // No row stands behind the one taken, so no number changes and no dataChanged may come.
        QTest::newRow("the last song taken") << QStringList{"a", "b", "c", "d", "e"} << 0 << 1 << 0 << -1 << -1;
    }

    void placeFieldsFollowAsOneChange()
    {
        QFETCH(QStringList, after);
        QFETCH(int, inserts);
        QFETCH(int, removes);
        QFETCH(int, moves);
        QFETCH(int, firstRenumbered);
        QFETCH(int, lastRenumbered);

        RowListModel<QueueItem> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Filled before the spies are attached, so the insert of these six rows is not counted.
        model.replace(songs({"a", "b", "c", "d", "e", "f"}));
        Spies spies(&model);

        model.replace(songs(after));

        QStringList expected;
        for (qsizetype i = 0; i < after.size(); ++i)
            expected.append(after.at(i) + u'#' + QString::number(i));
        // The numbers must follow the new places even where the row itself was kept and only
        // moved.
        QCOMPARE(titles(model), expected);
        QCOMPARE(spies.reset.size(), 0);
        QCOMPARE(spies.inserted.size(), inserts);
        QCOMPARE(spies.removed.size(), removes);
        QCOMPARE(spies.moved.size(), moves);
        // Leaves before the code below reads the first recorded change, which does not exist in
        // this case.
        if (firstRenumbered < 0) {
            QCOMPARE(spies.changed.size(), 0);
            return;
        }
        QCOMPARE(spies.changed.size(), 1);
        // The arguments of dataChanged in order: the first index, the last index and the list of
        // changed roles.
        const QList<QVariant> change = spies.changed.at(0);
        QCOMPARE(change.at(0).toModelIndex().row(), firstRenumbered);
        QCOMPARE(change.at(1).toModelIndex().row(), lastRenumbered);
        // key looks up the role number by its name. A single role in the list means that title and
        // artist were not reported as changed for the moved rows.
        QCOMPARE(change.at(2).value<QList<int>>(), QList<int>{model.roleNames().key("itemId")});
    }

    // A setting that changed value is one change of its row (a reset would rebuild every control
    // on the page and lose the keyboard's place).
    void aChangedSettingIsOneChange()
    {
        QList<SettingItem> rows;
        for (int i = 0; i < 4; ++i) {
            SettingItem row;
            row.rowId = i;
            row.kind = QStringLiteral("boolean");
            row.label = QStringLiteral("Switch %1").arg(i);
            rows.append(row);
        }
        RowListModel<SettingItem> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace(rows);
        Spies spies(&model);

        // Changes the local list only. The model keeps its own rows until the next replace.
        rows[2].on = true;
        model.replace(rows);

        QCOMPARE(spies.reset.size(), 0);
        QCOMPARE(spies.moved.size(), 0);
        QCOMPARE(spies.changed.size(), 1);
        QCOMPARE(spies.changed.at(0).at(0).toModelIndex().row(), 2);
        QCOMPARE(spies.changed.at(0).at(1).toModelIndex().row(), 2);
        // Naming just this role lets a view leave the bindings to kind, label and the rest alone.
        QCOMPARE(spies.changed.at(0).at(2).value<QList<int>>(), QList<int>{model.roleNames().key("on")});
        QVERIFY(model.at(2).on);
    }

    void changeReportsOnlyTheChangedRoles()
    {
        RowListModel<StationItem> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace({{"Jazz", "http://a"}, {"Talk", "http://b"}});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // Only the second field of row 1 differs. Row 0 must not be reported, nor the name of row
        // 1.
        model.replace({{"Jazz", "http://a"}, {"Talk", "http://c"}});

        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{Qt::UserRole + 2});
    }

    void setRowAndAppendKeepTheOtherRows()
    {
        RowListModel<StationItem> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace(stations({"a", "b"}));
        Spies spies(&model);

        QVERIFY(model.setRow(1, StationItem{"B", "http://b"}));
        // With two rows, 2 is the first index outside the list. setRow refuses it with false and
        // sends nothing, so the count of changes below stays at 1.
        QVERIFY(!model.setRow(2, StationItem{"x", "http://x"}));
        model.append(StationItem{"c", "http://c"});

        QCOMPARE(names(model), (QStringList{"a", "B", "c"}));
        QCOMPARE(spies.changed.size(), 1);
        QCOMPARE(spies.inserted.size(), 1);
        QCOMPARE(spies.reset.size(), 0);
        // Comes from the append alone, since replacing a row in place leaves the length as it was.
        QCOMPARE(spies.count.size(), 1);
    }

    void resetRebuildsOnRequest()
    {
        RowListModel<StationItem> model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace(stations({"a", "b"}));
        Spies spies(&model);
        // The rows equal those already held, for which replace would send nothing. reset notifies
        // all the same, which makes views build their delegates again.
        model.reset(stations({"a", "b"}));
        QCOMPARE(spies.reset.size(), 1);
        // Two rows before and two after, so even a reset leaves the count silent.
        QCOMPARE(spies.count.size(), 0);
    }

    void floatsCompareBitForBit()
    {
        RowListModel<corvale::SettingItem> model;
        corvale::SettingItem row;
        // A NaN is not equal to itself under the usual comparison. Compared that way, the row
        // would look changed at every republish.
        row.value = qQNaN();
        model.replace({row});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.replace({row});
        QCOMPARE(changed.size(), 0); // a NaN that stays a NaN is no change
        row.value = 0.5;
        model.replace({row});
        // Shows that the comparison still sees a real change, here from NaN to 0.5.
        QCOMPARE(changed.size(), 1);
    }

    void getGivesTheRowOrTheEmptyRow()
    {
        RowListModel<corvale::PlayerItem> model;
        corvale::PlayerItem player;
        player.address = QStringLiteral("127.0.0.1:11000");
        player.volume = 30;
        player.playing = true;
        model.replace({player});

        const QVariantMap row = model.get(0);
        QCOMPARE(row.value("address").toString(), QStringLiteral("127.0.0.1:11000"));
        QCOMPARE(row.value("volume").toInt(), 30);
        QCOMPARE(row.value("playing").toBool(), true);

        // The model has one row, so these are the nearest indexes outside it on either side.
        for (int outside : {-1, 1}) {
            const QVariantMap empty = model.get(outside);
            QCOMPARE(empty.value("address").toString(), QString());
            QCOMPARE(empty.value("volume").toInt(), 0);
            QCOMPARE(empty.value("playing").toBool(), false);
            // The empty row has the same keys with default values, so a reader outside the list
            // gets an empty text, 0 or false and no undefined value.
            QCOMPARE(empty.size(), row.size());
        }
    }

    // A field that is itself a list of rows is handed out as a list of maps with the field names
    // as keys, so QML can read title and number by name.
    void nestedEntriesReachQmlAsObjects()
    {
        RowListModel<corvale::BrowseItem> model;
        corvale::BrowseItem tiles;
        tiles.kind = 1;
        corvale::ServiceRow one;
        one.title = QStringLiteral("One");
        corvale::ServiceRow two;
        two.title = QStringLiteral("Two");
        two.number = 2;
        tiles.items = {one, two};
        model.replace({tiles});

        const int itemsRole = model.roleNames().key("items");
        const QVariantList items = model.data(model.index(0), itemsRole).toList();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).toMap().value("title").toString(), QStringLiteral("Two"));
        QCOMPARE(items.at(1).toMap().value("number").toInt(), 2);

        // A change inside the nested list is a change of that row.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Only the title of an inner entry differs, while kind and the number of entries stay the
        // same. The comparison therefore has to go into the nested rows and not stop at their
        // count.
        tiles.items[0].title = QStringLiteral("Uno");
        model.replace({tiles});
        QCOMPARE(changed.size(), 1);
    }
};

// The models need no window, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestListModel)
#include "tst_list_model.moc"
