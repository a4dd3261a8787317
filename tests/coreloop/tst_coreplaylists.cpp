// Adding to a playlist through the picker, against a fake player whose add-to-playlist
// options are real XML: the picker is opened by the action that offers them, and its rows,
// its new-playlist name and its add requests go through the command loop.
#include "browse/browse_harness.h"

#include "corvale/browse/run_action.h"

#include <QFile>

using namespace browsetest;
using corvale::Command;
using corvale::PageKind;
using corvale::PlaylistTarget;

namespace {
QByteArray playlistOptions()
{
    QFile file(qEnvironmentVariable("TESTDATA") + QStringLiteral("/documents/playlistoptions.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the picker the way a menu's "Add to playlist" does.
bool openPicker(BrowseCore &core, const fakeplayer::Reply &added = fakeplayer::Reply::xml("<addToPlaylist/>\n"))
{
    core.fake.player.route("GET", "/ui/AddToPlaylist", fakeplayer::Reply::xml(playlistOptions()));
    core.fake.player.route("GET", "/AddToPlaylist", added);
    bluos::ScreenAction action;
    action.kind = bluos::ActionKind::Browse;
    action.resultType = QStringLiteral("AddToPlaylistOptions");
    action.uri = QStringLiteral("/ui/AddToPlaylist?service=Tidal&songid=5001");
    corvale::browse::OpenMode push = corvale::browse::OpenMode::Push{};
    if (!core.run(corvale::browse::runAction(core.context, core.player(), action, push)))
        return false;
    core.forget();
    core.publisher->toasts.clear();
    return core.state().page.is<PageKind::PlaylistPicker>();
}

const PageKind::PlaylistPicker *picker(const BrowseCore &core)
{
    return core.state().page.as<PageKind::PlaylistPicker>();
}

// The fixed pairs of the options, decoded when read and encoded again when sent.
constexpr const char *fixedPairs = "action=add+to+list&where=end";
} // namespace

class TestCorePlaylists : public QObject {
    Q_OBJECT
private slots:
    void pickerRows_data();
    void pickerRows();
    void newPlaylistName_data();
    void newPlaylistName();
    void staleAdds();
    void failedAddKeepsThePicker();
};

void TestCorePlaylists::pickerRows_data()
{
    QTest::addColumn<quint64>("row");
    QTest::addColumn<QString>("query"); // after the path; empty: nothing sent
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("naming");

    // TIDAL: Road trip (pl-7), Sunday & coffee (pl-8) (the unnamed pl-9 is not offered), then
    // its new-playlist row; Library (no new playlists): Favourites without an id.
    QTest::newRow("a playlist with an id") << quint64(0) << "service=Tidal&%1&playlistid=pl-7"
                                           << "Added to Road trip" << false;
    QTest::newRow("the new-playlist row") << quint64(2) << QString() << QString() << true;
    QTest::newRow("the next group's first, without an id") << quint64(3) << "service=LocalMusic&%1&name=Favourites"
                                                           << "Added to Favourites" << false;
    QTest::newRow("past every row") << quint64(4) << QString() << QString() << false;
}

void TestCorePlaylists::pickerRows()
{
    QFETCH(quint64, row);
    QFETCH(QString, query);
    QFETCH(QString, toast);
    QFETCH(bool, naming);
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(openPicker(core));
    const int pages = core.publisher->page;
    const quint64 pageSerial = core.state().pageSerial;
    core.send(Command::ChoosePlaylist{row});
    if (query.isEmpty()) {
        QTRY_COMPARE(core.publisher->page, pages + 1);
        QTest::qWait(100);
        QVERIFY(core.asked().isEmpty());
        QVERIFY(picker(core));
        QCOMPARE(picker(core)->naming, naming);
        QCOMPARE(core.state().pageSerial, pageSerial + (naming ? 1 : 0));
        return;
    }
    QTRY_COMPARE(core.publisher->toasts, QStringList{toast});
    QCOMPARE(core.asked(), QList<QByteArray>{"/AddToPlaylist?" + query.arg(QLatin1String(fixedPairs)).toUtf8()});
    // Leaving the picker comes before the toast says where the track went.
    QVERIFY(core.state().page.is<PageKind::Browse>());
}

void TestCorePlaylists::newPlaylistName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("query"); // empty: nothing sent

    QTest::newRow("spaces around") << " Mix " << QByteArray("service=Tidal&%1&create=1&name=Mix");
    QTest::newRow("a plus in it") << "Rock+Roll" << QByteArray("service=Tidal&%1&create=1&name=Rock%2BRoll");
    QTest::newRow("only spaces") << "   " << QByteArray();
}

void TestCorePlaylists::newPlaylistName()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, query);
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(openPicker(core));
    core.send(Command::ChoosePlaylist{2});
    QTRY_VERIFY(picker(core)->naming);
    // The name typed into the naming row, as the rows page forwards it.
    core.send(Command::ChangeSetting{2, corvale::SettingInput::Typed{typed}});
    if (query.isEmpty()) {
        QTest::qWait(150);
        QVERIFY(core.asked().isEmpty());
        QVERIFY(picker(core));
        return;
    }
    QTRY_COMPARE(core.publisher->toasts.size(), qsizetype(1));
    QCOMPARE(core.publisher->toasts.first(), QStringLiteral("Added to ") + typed.trimmed());
    QCOMPARE(core.asked(),
             QList<QByteArray>{"/AddToPlaylist?" + QString::fromUtf8(query).arg(QLatin1String(fixedPairs)).toUtf8()});
}

void TestCorePlaylists::staleAdds()
{
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(openPicker(core));
    const quint64 serial = picker(core)->serial;
    // One meant for an earlier picker.
    core.send(Command::AddToPlaylist{QStringLiteral("Tidal"), PlaylistTarget::New{QStringLiteral("Old")}, serial - 1});
    // One served after the user went back to browsing.
    core.send(Command::GoBack{});
    core.send(Command::AddToPlaylist{QStringLiteral("Tidal"), PlaylistTarget::New{QStringLiteral("Late")}, serial});
    QTRY_VERIFY(!core.state().page.is<PageKind::PlaylistPicker>());
    QTest::qWait(150);
    QCOMPARE(core.fake.player.requests("/AddToPlaylist").size(), qsizetype(0));
    QVERIFY(core.publisher->toasts.isEmpty());
}

void TestCorePlaylists::failedAddKeepsThePicker()
{
    LogLines log;
    BrowseCore core;
    QVERIFY(core.adopt());
    QVERIFY(openPicker(core, fakeplayer::Reply::text(500, "no")));
    core.send(Command::ChoosePlaylist{0});
    QTRY_COMPARE(core.publisher->toasts, QStringList{"Could not add to Road trip"});
    QVERIFY(picker(core));
    QCOMPARE(log.matching({" WARN corvale_gui: could not add to Road trip: ", core.player().toString()}).size(),
             qsizetype(1));
}

QTEST_GUILESS_MAIN(TestCorePlaylists)
#include "tst_coreplaylists.moc"
