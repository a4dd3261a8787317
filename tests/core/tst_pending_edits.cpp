// The queue's edits under way with plain songs: what the pane shows while the player has not
// answered, and what each edit asks of the player when its turn comes, the earlier ones done (or
// refused) by then. A queue is written as one letter a song; a press as "-2" (the trash of shown
// row 2) or "6>3" (shown row 6 dropped on row 3); a shown queue marks a song being removed as
// "[C]" and one being moved as "(C)".
#include "corvale/queue/pending_edits.h"

#include <QTest>

using corvale::PendingQueueEdit;
using corvale::RowEdit;
using corvale::ShownSong;

namespace {

// A player numbers its songs by their places.
QList<bluos::QueueSong> songsOf(const QString &letters)
{
    QList<bluos::QueueSong> songs;
    for (const QChar letter : letters) {
        bluos::QueueSong song;
        song.id = quint32(songs.size());
        song.title = QString(letter);
        song.art = QStringLiteral("Band");
        songs.append(song);
    }
    return songs;
}

QString shownText(const QList<bluos::QueueSong> &songs, const QList<ShownSong> &shown)
{
    QString out;
    for (const ShownSong &row : shown) {
        const QString title = songs.at(row.stored).title.value_or(QString());
        out += row.edit == RowEdit::Removing ? u'[' + title + u']'
            : row.edit == RowEdit::Moving    ? u'(' + title + u')'
                                             : title;
    }
    return out;
}

} // namespace

class TestPendingEdits : public QObject {
    Q_OBJECT

private slots:
    void pressesThenTurns_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("shown"); // once every press is made, nothing answered yet
        QTest::addColumn<int>("refused"); // the press whose edit the player refuses, -1 none
        QTest::addColumn<QString>("held"); // what the player holds once every turn is over

        QTest::newRow("one removal") << "ABCDEF" << QStringList{"-2"} << "AB[C]DEF" << -1 << "ABDEF";
        QTest::newRow("two removals, the second below the first")
            << "ABCDEFGH" << QStringList{"-2", "-6"} << "AB[C]DEF[G]H" << -1 << "ABDEFH";
        QTest::newRow("the same trash twice") << "ABCDEF" << QStringList{"-4", "-4"} << "ABCD[E]F" << -1 << "ABCDF";
        QTest::newRow("a move down, shown where it was dropped")
            << "ABCDEF" << QStringList{"1>4"} << "ACDE(B)F" << -1 << "ACDEBF";
        QTest::newRow("a move up to the first place") << "ABCDEF" << QStringList{"4>0"} << "(E)ABCDF" << -1 << "EABCDF";
        QTest::newRow("a moved song dragged again")
            << "ABCDEF" << QStringList{"2>3", "3>5"} << "ABD(C)EF" << -1 << "ABDCEF";
        QTest::newRow("a removal, then a move below it")
            << "ABCDEFGH" << QStringList{"-2", "6>3"} << "AB[C](G)DEFH" << -1 << "ABGDEFH";
        QTest::newRow("a move, then a removal among the rows it passed")
            << "ABCDEF" << QStringList{"1>4", "-2"} << "AC[D]E(B)F" << -1 << "ACEBF";
        QTest::newRow("dropped between two songs being removed")
            << "ABCDEF" << QStringList{"-1", "-2", "4>2"} << "A[B](E)[C]DF" << -1 << "AEDF";
        QTest::newRow("dropped after the last song being removed")
            << "ABCDE" << QStringList{"-4", "0>4"} << "BCD[E](A)" << -1 << "BCDA";
        QTest::newRow("the second of two equal songs") << "ABAC" << QStringList{"-0", "-2"} << "[A]B[A]C" << -1 << "BC";
        QTest::newRow("a refused removal leaves the next edit its song")
            << "ABCDEF" << QStringList{"-1", "-3"} << "A[B]C[D]EF" << 0 << "ABCEF";
        QTest::newRow("a refused move leaves the next edit its song")
            << "ABCDEF" << QStringList{"0>3", "-4"} << "BCD(A)[E]F" << 0 << "ABCDF";
    }

    void pressesThenTurns()
    {
        QFETCH(QString, queue);
        QFETCH(QStringList, presses);
        QFETCH(QString, shown);
        QFETCH(int, refused);
        QFETCH(QString, held);

        const QList<bluos::QueueSong> stored = songsOf(queue);
        QList<PendingQueueEdit> pending;
        for (const QString &press : std::as_const(presses)) {
            const QList<ShownSong> rows = corvale::shownQueue(stored, pending);
            std::optional<PendingQueueEdit> edit;
            if (press.startsWith(u'-'))
                edit = corvale::removalAt(stored, rows, press.mid(1).toInt());
            else
                edit = corvale::moveOf(stored, rows, press.section(u'>', 0, 0).toInt(), press.section(u'>', 1).toInt());
            if (edit) {
                edit->serial = quint64(pending.size() + 1);
                pending.append(*edit);
            }
        }
        QCOMPARE(shownText(stored, corvale::shownQueue(stored, pending)), shown);

        // Each turn against what the player holds then, as read back after the turn before.
        QString player = queue;
        for (qsizetype turn = 0; turn < pending.size(); ++turn) {
            const std::optional<corvale::QueueEditRows> rows = corvale::editRows(songsOf(player), pending.at(turn));
            if (!rows || turn == refused)
                continue;
            const QChar song = player.at(rows->from);
            player.remove(qsizetype(rows->from), 1);
            if (pending.at(turn).kind == RowEdit::Moving)
                player.insert(qsizetype(rows->to), song);
        }
        QCOMPARE(player, held);
    }

    // A song that is gone, or already where it was dropped, asks nothing of the player.
    void nothingToAsk()
    {
        const QList<bluos::QueueSong> stored = songsOf(QStringLiteral("ABCD"));
        const auto removal = corvale::removalAt(stored, corvale::shownQueue(stored, {}), 2);
        QVERIFY(removal);
        QVERIFY(!corvale::editRows(songsOf(QStringLiteral("ABD")), *removal));
        const auto move = corvale::moveOf(stored, corvale::shownQueue(stored, {}), 0, 2);
        QVERIFY(move);
        QVERIFY(!corvale::editRows(songsOf(QStringLiteral("BCAD")), *move));
        const auto rows = corvale::editRows(stored, *move);
        QVERIFY(rows);
        QCOMPARE(rows->from, 0U);
        QCOMPARE(rows->to, 2U);
        // Out of range, or a song already marked: no edit at all.
        QVERIFY(!corvale::removalAt(stored, corvale::shownQueue(stored, {}), 4));
        QVERIFY(!corvale::moveOf(stored, corvale::shownQueue(stored, {}), 1, 1));
        QVERIFY(!corvale::moveOf(stored, corvale::shownQueue(stored, {*move}), 2, 3));
    }
};

QTEST_GUILESS_MAIN(TestPendingEdits)
#include "tst_pending_edits.moc"
