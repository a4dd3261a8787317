// The customise page's arms through the command loop: entries moved, the order saved into a
// real screen-order file in a temporary folder and applied to the screen after a fresh start.
#include "harness.h"

#include "corvale/publish/browse.h"
#include "corvale/store/screen_order.h"
#include "corvale/store/store.h"

#include <QTemporaryDir>

using namespace coretest;
using corvale::Command;
using corvale::PageKind;

namespace {
// Uses the same screen id as homeScreen(), so the order saved from this page and the screen it is
// later applied to belong together.
PageKind::Customise customise(const QStringList &keys)
{
    PageKind::Customise page;
    page.screenId = QStringLiteral("screen-home");
    page.title = QStringLiteral("Home");
    for (const QString &key : keys)
        page.entries.append({key, key.toUpper()});
    return page;
}

// Gives an empty list when the page shown is not a customise page, so a comparison with expected
// keys fails instead of following a null pointer.
QStringList shownKeys(const Core &core)
{
    QStringList keys;
    if (const auto *page = core.context->state.page.as<PageKind::Customise>())
        for (const auto &entry : page->entries)
            keys.append(entry.key);
    return keys;
}

bluos::Screen homeScreen(const QStringList &keys)
{
    bluos::Screen screen;
    screen.id = QStringLiteral("screen-home");
    for (const QString &key : keys) {
        bluos::ScreenSection section;
        section.id = key;
        screen.sections.append(section);
    }
    return screen;
}
} // namespace

class TestCoreSections : public QObject {
    Q_OBJECT
private slots:
    void move_data();
    void move();
    void savedOrderIsAppliedAfterARestart();
};

void TestCoreSections::move_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("shown");

    // The target is the row's index in the finished list: taking "a" out leaves b, c, and putting
    // it in at 2 gives b, c, a.
    QTest::newRow("first to last") << 0 << 2 << QStringList{"b", "c", "a"};
    QTest::newRow("last to first") << 2 << 0 << QStringList{"c", "a", "b"};
    QTest::newRow("same row") << 1 << 1 << QStringList{"a", "b", "c"};
    // With three rows the last index is 2; a target of 3 leaves the order alone and is not pulled
    // back to the end.
    QTest::newRow("out of range") << 0 << 3 << QStringList{"a", "b", "c"};
}

void TestCoreSections::move()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, shown);
    Core core;
    // The page is put straight into the state, not through a command, so the publisher's page
    // count still stands at 0 when the moves are sent.
    core.context->state.setPage(customise({"a", "b", "c"}));
    // Taken after setPage(), so an equal serial later shows that a move edits the page in place
    // and does not set a new one.
    const quint64 serial = core.context->state.pageSerial;
    core.send(Command::MoveSection{quint64(from), quint64(to)});
    core.send(Command::MoveSection{quint64(5), quint64(0)}); // never a row: nothing
    // A fixed wait, because the rows that expect no change would satisfy a polling check before
    // any command had been served.
    QTest::qWait(60);
    QCOMPARE(shownKeys(core), shown);
    QCOMPARE(core.context->state.pageSerial, serial);
    QCOMPARE(core.publisher->page, shown == (QStringList{"a", "b", "c"}) ? 0 : 1);
}

void TestCoreSections::savedOrderIsAppliedAfterARestart()
{
    QTemporaryDir folder;
    const corvale::StoreOptions options = quickSaves();
    {
        corvale::StoredFiles files(folder.path(), options);
        Core core(fastTimings(), &files);
        core.context->state.setPage(customise({"a", "b", "c"}));
        core.send(Command::MoveSection{0, 2});
        core.send(Command::SaveSectionOrder{});
        // The toast carries the title given in customise(), and waiting for it makes sure the save
        // was served before the page is checked.
        QTRY_COMPARE(core.publisher->toasts, QStringList{"Home rearranged"});
        QVERIFY(core.context->state.page.is<PageKind::Browse>());
        QTest::qWait(100);
    }
    corvale::StoredFiles again(folder.path(), options);
    // No command is sent to this Core, so the order it holds comes from the files.
    Core core(fastTimings(), &again);
    const auto order = corvale::applySectionOrder(homeScreen({"a", "b", "c"}), core.context->sectionOrder);
    // The result lists indices into the screen's own sections in the order to show them: the saved
    // b, c, a becomes 1, 2, 0.
    QCOMPARE(order, (QList<qsizetype>{1, 2, 0}));
    // A section the player pins comes first, whatever the saved order says.
    bluos::Screen pinned = homeScreen({"a", "b", "c"});
    // Pins "a", which the saved order puts last; b and c follow it in their saved order, giving 0,
    // 1, 2.
    pinned.sections[0].noReorder = true;
    QCOMPARE(corvale::applySectionOrder(pinned, core.context->sectionOrder), (QList<qsizetype>{0, 1, 2}));
}

QTEST_GUILESS_MAIN(TestCoreSections)
#include "tst_coresections.moc"
