// The recent searches through the command loop, kept in a real searches file in a temporary
// folder and read back by a fresh start.
#include "harness.h"

#include "corvale/store/searches.h"
#include "corvale/store/store.h"

#include <QTemporaryDir>

using namespace coretest;
using corvale::Command;

// Both tests send commands to a Core whose StoredFiles lie in a temporary folder, let Core and
// files go at the end of an inner block, then open new StoredFiles on the same folder and load the
// list from there. The QTemporaryDir is declared outside that block because it deletes its folder
// when destroyed.
class TestCoreSearches : public QObject {
    Q_OBJECT
private slots:
    void remember_data();
    void remember();
    void clear();
};

void TestCoreSearches::remember_data()
{
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("kept");

    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine.append(QStringLiteral("text %1").arg(i));
    // Newest first: "text 9" down to "text 2", so "text 1" is the one that drops out.
    QStringList newestEight;
    for (int i = 9; i >= 2; --i)
        newestEight.append(QStringLiteral("text %1").arg(i));
    QTest::newRow("nine texts keep the newest eight") << nine << newestEight;
    QTest::newRow("trimmed") << QStringList{" x "} << QStringList{"x"};
    // After "a" and "b" the list is b, a; " a" is trimmed to "a" and moves up instead of being
    // held twice.
    QTest::newRow("again moves to the front") << QStringList{"a", "b", " a"} << QStringList{"a", "b"};
    // The accepted "kept" is sent last, so the list matches only once the four refused texts
    // before it have been served.
    QTest::newRow("blank, line break, too long")
        << QStringList{"   ", "two\nlines", "cr\rhere", QString(201, QLatin1Char('q')), "kept"} << QStringList{"kept"};
    QTest::newRow("200 characters fit") << QStringList{QString(200, QLatin1Char('q'))}
                                        << QStringList{QString(200, QLatin1Char('q'))};
}

void TestCoreSearches::remember()
{
    QFETCH(QStringList, sent);
    QFETCH(QStringList, kept);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const corvale::StoreOptions storeOptions = quickSaves();
    {
        corvale::StoredFiles files(folder.path(), storeOptions);
        // Declared after the files it points to, so it is destroyed before them.
        Core core(fastTimings(), &files);
        for (const QString &text : sent)
            core.send(Command::RememberSearch{text});
        QTRY_COMPARE(core.context->state.recentSearches, kept);
        QVERIFY(core.publisher->screen >= 1);
        QTest::qWait(100);
    }
    // A fresh start reads what the file on disk holds.
    corvale::StoredFiles again(folder.path(), storeOptions);
    QCOMPARE(corvale::loadSearches(again.searches()), kept);
}

void TestCoreSearches::clear()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const corvale::StoreOptions storeOptions = quickSaves();
    {
        corvale::StoredFiles files(folder.path(), storeOptions);
        Core core(fastTimings(), &files);
        core.send(Command::RememberSearch{QStringLiteral("miles")});
        core.send(Command::ClearRecentSearches{});
        QTRY_VERIFY(core.context->state.recentSearches.isEmpty());
        // The list is empty before either command is served too, so it is this count of two that
        // shows both took effect.
        QTRY_COMPARE(core.publisher->screen, 2);
        QTest::qWait(100);
    }
    corvale::StoredFiles again(folder.path(), storeOptions);
    QVERIFY(corvale::loadSearches(again.searches()).isEmpty());
}

QTEST_GUILESS_MAIN(TestCoreSearches)
#include "tst_coresearches.moc"
