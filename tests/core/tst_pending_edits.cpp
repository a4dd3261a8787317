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

// The edits of the presses, made one after another on the queue as the pane shows it then.
QList<PendingQueueEdit> editsOf(const QList<bluos::QueueSong> &stored, const QStringList &presses)
{
    QList<PendingQueueEdit> pending;
    for (const QString &press : presses) {
        const QList<ShownSong> rows = corvale::shownQueue(stored, pending);
        std::optional<PendingQueueEdit> edit;
        if (press.startsWith(u'-'))
            edit = corvale::removalAt(stored, rows, press.mid(1).toInt());
        else
            edit = corvale::moveOf(stored, rows, press.section(u'>', 0, 0).toInt(), press.section(u'>', 1).toInt());
        if (edit)
            pending.append(*edit);
    }
    return pending;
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
        const QList<PendingQueueEdit> pending = editsOf(stored, presses);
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

    // A song clicked while the presses wait for the player: the place it holds in the queue the
    // player has once they are done, none when that queue no longer has it or the row clicked
    // shows a song being removed.
    void songPlayedAfterTheEdits_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("row"); // shown row clicked
        QTest::addColumn<QString>("readBack"); // the player's queue once the edits are done
        QTest::addColumn<int>("place"); // -1: none

        QTest::newRow("below a removal") << "ABCDEF" << QStringList{"-1"} << 4 << "ACDEF" << 3;
        QTest::newRow("above a removal") << "ABCDEF" << QStringList{"-4"} << 2 << "ABCDF" << 2;
        QTest::newRow("below a song moved up past it") << "ABCDEF" << QStringList{"5>0"} << 3 << "FABCDE" << 3;
        QTest::newRow("the song being moved") << "ABCDEF" << QStringList{"0>4"} << 4 << "BCDEAF" << 4;
        QTest::newRow("of equal songs, the one clicked") << "XABXCX" << QStringList{"-1", "-2"} << 3 << "XXCX" << 1;
        QTest::newRow("a song being removed") << "ABC" << QStringList{"-1"} << 1 << "AC" << -1;
        QTest::newRow("gone from the queue meanwhile") << "ABCDEF" << QStringList{"-1"} << 4 << "ACDF" << -1;
    }

    void songPlayedAfterTheEdits()
    {
        QFETCH(QString, queue);
        QFETCH(QStringList, presses);
        QFETCH(int, row);
        QFETCH(QString, readBack);
        QFETCH(int, place);

        const QList<bluos::QueueSong> stored = songsOf(queue);
        const QList<PendingQueueEdit> pending = editsOf(stored, presses);
        QCOMPARE(pending.size(), presses.size());
        const QList<ShownSong> shown = corvale::shownQueue(stored, pending);
        const quint32 itemId = stored.at(shown.at(row).stored).id;
        const std::optional<corvale::SeenSong> wanted = corvale::shownSongNumbered(stored, shown, itemId);
        const std::optional<qsizetype> found = wanted ? corvale::placeIn(songsOf(readBack), *wanted) : std::nullopt;
        QCOMPARE(found ? int(*found) : -1, place);
        if (found)
            QCOMPARE(readBack.at(*found), stored.at(shown.at(row).stored).title.value_or(QString()).at(0));
        // A number no row shows plays nothing.
        QVERIFY(!corvale::shownSongNumbered(stored, shown, quint32(queue.size())));
    }

    // A song that stands twice in the queue the player holds when the edit's turn comes (an album
    // played or added meanwhile brought a second copy): the copy pressed is the one removed, and
    // the one marked meanwhile, wherever the other copy stands.
    void theCopyPressed_data()
    {
        QTest::addColumn<QString>("queue"); // as the pane showed it
        QTest::addColumn<int>("row"); // the trash pressed
        QTest::addColumn<QString>("now"); // what the player holds at the edit's turn
        QTest::addColumn<int>("asked"); // the row the removal asks for, -1: none
        QTest::addColumn<QString>("shown"); // the player's queue with the mark, meanwhile

        QTest::newRow("an album with the song put in after the song playing")
            << "ABLCD" << 2 << "AXYLZBLCD" << 6 << "AXYLZB[L]CD";
        QTest::newRow("an album with the song put in at the end") << "ABL" << 2 << "ABLXLY" << 2 << "AB[L]XLY";
        QTest::newRow("the first of two copies, an earlier song gone meanwhile")
            << "LABL" << 0 << "LBL" << 0 << "[L]BL";
        QTest::newRow("the second of two copies, an earlier song gone meanwhile")
            << "LABL" << 3 << "LBL" << 2 << "LB[L]";
        QTest::newRow("the copy pressed gone, the other kept") << "LABL" << 3 << "LAB" << -1 << "LAB";
        QTest::newRow("moved to the end past the other copy meanwhile") << "ALBLC" << 1 << "ABLCL" << 4 << "ABLC[L]";
        QTest::newRow("the queue replaced by one without it") << "ABL" << 2 << "XYZ" << -1 << "XYZ";
    }

    void theCopyPressed()
    {
        QFETCH(QString, queue);
        QFETCH(int, row);
        QFETCH(QString, now);
        QFETCH(int, asked);
        QFETCH(QString, shown);

        const QList<bluos::QueueSong> stored = songsOf(queue);
        const QList<PendingQueueEdit> pending = editsOf(stored, {QStringLiteral("-%1").arg(row)});
        QCOMPARE(pending.size(), 1);
        const QList<bluos::QueueSong> held = songsOf(now);
        const std::optional<corvale::QueueEditRows> rows = corvale::editRows(held, pending.first());
        QCOMPARE(rows ? int(rows->from) : -1, asked);
        QCOMPARE(shownText(held, corvale::shownQueue(held, pending)), shown);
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
