// The keyword classifier that picks an icon for a row from its title or icon path.
#include "corvale/publish/keyword_icons.h"

#include <QTest>

using namespace corvale;

// Pins the numeric icon kinds that iconFor, settingIcon, pathIcon and screenItemIcon must return.
// Each test method has a _data partner that Qt Test runs first; it fills a table, and the test
// then runs once per row, fetching the columns by name and comparing the result cast to int. The
// title table covers whole words, phrase priority and the hand-over from title to path, while the
// last table covers how a screen item picks between its titles and images. Throughout, 255 is the
// value expected when no icon applies. The rows share no state, so each stands alone.
class TestKeywordIcons : public QObject {
    Q_OBJECT

private slots:
    void titles_data();
    void titles();
    void settingWords_data();
    void settingWords();
    void paths_data();
    void paths();
    void screenItems_data();
    void screenItems();
};

void TestKeywordIcons::titles_data()
{
    // The values streamed into a row must follow these columns in number, order and type, or Qt
    // Test stops with an assertion.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path"); // empty: none
    QTest::addColumn<bool>("setting");
    QTest::addColumn<int>("kind");
    QTest::newRow("HDMI ARC") << "HDMI ARC"
                              << "" << false << 2;
    // "Search" holds the letters a-r-c, yet it must give 13 and not the 2 of "HDMI ARC": "arc"
    // counts when it stands as a word of its own.
    QTest::newRow("arc only as a word") << "Search"
                                        << "" << false << 13;
    // Punctuation is not stripped from a word, so "arc," does not count as "arc" and the title
    // gives nothing.
    QTest::newRow("arc before a comma") << "arc, live"
                                        << "" << false << 255;
    QTest::newRow("TV word") << "Living room TV"
                             << "" << false << 2;
    QTest::newRow("tv inside a word") << "TVersions"
                                      << "" << false << 255;
    QTest::newRow("add to queue") << "Add to queue"
                                  << "" << false << 27;
    QTest::newRow("play all") << "Play all"
                              << "" << false << 0;
    // The title holds two keywords with kinds of their own, "Remove" (29) and "favourite" (11).
    // Expecting 28 means the phrase has to be tested before either single word.
    QTest::newRow("remove favourite phrase first") << "Remove favourite"
                                                   << "" << false << 28;
    QTest::newRow("remove favorite") << "Remove Favorite"
                                     << "" << false << 28;
    QTest::newRow("remove alone") << "Remove"
                                  << "" << false << 29;
    // The same title appears in three rows. With the setting flag it gives 36; without the flag it
    // has no kind, so the result is 255, or 20 once a path with "plus" is there to fall back on.
    QTest::newRow("volume limit on a settings page") << "Volume limit"
                                                     << "" << true << 36;
    QTest::newRow("volume limit elsewhere") << "Volume limit"
                                            << "" << false << 255;
    QTest::newRow("volume limit elsewhere with a path") << "Volume limit"
                                                        << "/images/plus.png" << false << 20;
    QTest::newRow("settings row named Settings") << "Settings"
                                                 << "" << true << 31;
    // "Bluetooth" alone gives 1, but a path starting with "http" means the row brings its own
    // picture, so no icon may be chosen even though the title matches.
    QTest::newRow("http path shows its own art") << "Bluetooth"
                                                 << "http://x/bt.png" << false << 255;
    QTest::newRow("Artwork path shows its own art") << "Playlists"
                                                    << "/Artwork?id=3" << false << 255;
    // The test for own art respects case. "/artwork/" in lower case is an ordinary path, so its
    // "playlist" is still searched for and gives 5.
    QTest::newRow("artwork lower case is not that") << "Nothing"
                                                    << "/artwork/playlist.png" << false << 5;
    // Upper-case "HTTP" does not count as own art either, so "add" in the path is found and gives
    // 20.
    QTest::newRow("HTTP upper case is not that") << "Nothing"
                                                 << "HTTP://x/add.png" << false << 20;
    QTest::newRow("home alone") << "Home"
                                << "" << false << 21;
    // "Home" must be the whole title to give 21. A longer title gets nothing from that word, and
    // in the next row the path decides instead.
    QTest::newRow("longer home") << "Home cinema"
                                 << "" << false << 255;
    QTest::newRow("longer home with a path") << "Home cinema"
                                             << "/icons/ic_tv.png" << false << 2;
    QTest::newRow("bluetooth") << "Bluetooth"
                               << "" << false << 1;
    QTest::newRow("optical input") << "Optical In"
                                   << "" << false << 3;
    QTest::newRow("line-in") << "Line-In"
                             << "" << false << 3;
    QTest::newRow("USB word") << "USB"
                              << "" << false << 4;
    QTest::newRow("shuffle") << "Shuffle tracks"
                             << "" << false << 24;
    // "Technical info" also contains the word "info", which gives 25 in the next row, so the
    // longer phrase must be tried first to reach 26.
    QTest::newRow("technical info") << "Technical info"
                                    << "" << false << 26;
    QTest::newRow("info word") << "Album info"
                               << "" << false << 25;
    QTest::newRow("information is not info") << "Information"
                                             << "" << false << 255;
    QTest::newRow("manage") << "Manage services"
                            << "" << false << 31;
    QTest::newRow("edit word") << "Edit"
                               << "" << false << 46;
    QTest::newRow("clear") << "Clear history"
                           << "" << false << 29;
    QTest::newRow("save") << "Save"
                          << "" << false << 30;
    QTest::newRow("playlists") << "My Playlists"
                               << "" << false << 5;
    QTest::newRow("library") << "Library"
                             << "" << false << 6;
    QTest::newRow("favourites") << "Favourites"
                                << "" << false << 11;
    QTest::newRow("presets") << "Presets"
                             << "" << false << 12;
    QTest::newRow("recently played") << "Recently played"
                                     << "" << false << 19;
    QTest::newRow("history") << "History"
                             << "" << false << 19;
    QTest::newRow("news") << "News"
                          << "" << false << 22;
    QTest::newRow("sources alone") << "Sources"
                                   << "" << false << 23;
    // "Music" as a word gives 16, so "Sources" has to win over it here for the result to be 23.
    QTest::newRow("music sources") << "Music Sources"
                                   << "" << false << 23;
    QTest::newRow("for you") << "Made For You"
                             << "" << false << 48;
    QTest::newRow("sport") << "Sports"
                           << "" << false << 49;
    QTest::newRow("podcasts") << "Podcasts"
                              << "" << false << 50;
    QTest::newRow("charts") << "Top Charts"
                            << "" << false << 51;
    QTest::newRow("language") << "By language"
                              << "" << false << 52;
    QTest::newRow("local word") << "Local"
                                << "" << false << 53;
    QTest::newRow("nearby") << "Nearby"
                            << "" << false << 53;
    QTest::newRow("countries") << "Countries"
                               << "" << false << 54;
    QTest::newRow("place word") << "Place"
                                << "" << false << 54;
    QTest::newRow("music word") << "Music"
                                << "" << false << 16;
    QTest::newRow("albums") << "Albums"
                            << "" << false << 14;
    QTest::newRow("composers") << "Composers"
                               << "" << false << 15;
    QTest::newRow("genres") << "Genres"
                            << "" << false << 17;
    QTest::newRow("folders") << "Folders"
                             << "" << false << 18;
    QTest::newRow("tracks") << "Tracks"
                            << "" << false << 16;
    QTest::newRow("stations") << "Stations"
                              << "" << false << 10;
    // The named service must be recognised before the general word: plain "Radio" gives 7, while
    // this title gives 8.
    QTest::newRow("radio paradise") << "Radio Paradise"
                                    << "" << false << 8;
    QTest::newRow("tunein") << "TuneIn"
                            << "" << false << 9;
    QTest::newRow("radio") << "Radio"
                           << "" << false << 7;
    QTest::newRow("nothing and no path") << "Qobuz"
                                         << "" << false << 255;
    // The escape is a no-break space. The title must still give 2, as "HDMI ARC" with a plain
    // space does.
    QTest::newRow("white space between words") << QStringLiteral("hdmi\u00A0arc") << "" << false << 2;
    // Accents are not folded away: the first letter is not a plain E, so the word is not "edit"
    // (46) and nothing matches.
    QTest::newRow("upper-case letters beyond ASCII") << QStringLiteral("ÉDIT") << "" << false << 255;
    QTest::newRow("unicode lower-casing") << QStringLiteral("SEARCH ÜBER") << "" << false << 13;
}

void TestKeywordIcons::titles()
{
    QFETCH(QString, title);
    QFETCH(QString, path);
    QFETCH(bool, setting);
    QFETCH(int, kind);
    // An empty path column becomes nullopt, so this table cannot express a path that is present
    // but empty. The cast to int makes a failure print both numbers.
    QCOMPARE(int(iconFor(title, path.isEmpty() ? std::nullopt : std::optional<QString>(path), setting)), kind);
}

void TestKeywordIcons::settingWords_data()
{
    // Every title here is in lower case, so these rows say nothing about how settingIcon treats
    // capitals.
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("kind");
    QTest::newRow("alarm") << "alarms" << 33;
    QTest::newRow("sleep") << "sleep timer" << 34;
    // "Library" gives 6 in the titles table, but a settings row about re-indexing it must give 56.
    QTest::newRow("re-index") << "re-index library" << 56;
    QTest::newRow("artwork") << "artwork" << 39;
    QTest::newRow("wi-fi") << "wi-fi" << 37;
    QTest::newRow("network shares") << "network shares" << 38;
    QTest::newRow("server") << "media server" << 43;
    QTest::newRow("standby") << "auto standby" << 40;
    QTest::newRow("dim word") << "dim display" << 41;
    // "dim" has to be a word of its own: "dimmer" starts with the same letters and must still give
    // 255.
    QTest::newRow("dimmer is not dim") << "dimmer" << 255;
    QTest::newRow("reset") << "factory reset" << 42;
    QTest::newRow("treble") << "treble" << 44;
    QTest::newRow("replay gain") << "replay gain" << 45;
    QTest::newRow("subwoofer") << "subwoofer" << 36;
    QTest::newRow("amplifier") << "amplifier" << 35;
    QTest::newRow("player alone") << "player" << 35;
    // "player" counts when it is the whole title, so adding "name" loses the kind. "room name" in
    // the next row keeps 35, so the two must not be merged into one rule about "name".
    QTest::newRow("player name") << "player name" << 255;
    QTest::newRow("room name") << "room name" << 35;
    QTest::newRow("nothing") << "about" << 255;
}

void TestKeywordIcons::settingWords()
{
    QFETCH(QString, title);
    QFETCH(int, kind);
    QCOMPARE(int(settingIcon(title)), kind);
}

void TestKeywordIcons::paths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    // Paths are matched without regard to case, which the mixed capitals in several of these rows
    // check.
    QTest::newRow("MyPlaylists mixed case") << "/images/MyPlaylists.png" << 5;
    QTest::newRow("bluetooth") << "/images/BlueTooth.png" << 1;
    QTest::newRow("tv") << "/images/IC_TV.png" << 2;
    QTest::newRow("capture") << "/Capture/optical" << 3;
    QTest::newRow("library icon") << "/images/LibraryIcon.png" << 6;
    QTest::newRow("favourite") << "/images/favourite.png" << 11;
    QTest::newRow("preset") << "/images/preset.png" << 12;
    QTest::newRow("plus") << "/images/plus.png" << 20;
    QTest::newRow("nothing") << "/images/qobuz.png" << 255;
}

void TestKeywordIcons::paths()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QCOMPARE(int(pathIcon(path)), kind);
}

void TestKeywordIcons::screenItems_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<ScreenItemFacts>("item");
    QTest::addColumn<int>("kind");
    // Builds an optional that holds a value even for "", so a row can tell an empty text from a
    // missing one, which is written {}.
    const auto text = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };

    QTest::newRow("chip with a title") << 2 << ScreenItemFacts{text("Search"), {}, {}, {}, {}, false, false} << 13;
    // The path has "add", worth 20 elsewhere, but a chip whose title has no kind takes the fixed
    // 55 and ignores the path.
    QTest::newRow("chip without a kind") << 2
                                         << ScreenItemFacts{text("Qobuz"), {}, {}, {}, text("/x/add.png"), false, false}
                                         << 55;
    // With the browse flag set, a title without a kind gives 10, although "plus" in the path would
    // give 20.
    QTest::newRow("browse menu without a kind")
        << 0 << ScreenItemFacts{text("Jazz24"), {}, {}, {}, text("/images/plus.png"), true, false} << 10;
    QTest::newRow("browse menu with a kind") << 0 << ScreenItemFacts{text("Albums"), {}, {}, {}, {}, true, false} << 14;
    // "Albums" would give 14 by title. A playable item skips its title, so "preset" in the path
    // decides and gives 12; without a path the next row gives 255.
    QTest::newRow("playable takes only its path")
        << 0 << ScreenItemFacts{text("Albums"), {}, {}, {}, text("/images/preset.png"), false, true} << 12;
    QTest::newRow("playable without a path")
        << 0 << ScreenItemFacts{text("Albums"), {}, {}, {}, {}, false, true} << 255;
    QTest::newRow("playable with its own art")
        << 0 << ScreenItemFacts{text("Albums"), {}, {}, {}, text("http://x/a.jpg"), false, true} << 255;
    // Both images have a kind, 20 for the first and 12 for the second, so 12 proves that the
    // second is looked at first.
    QTest::newRow("second image is the icon")
        << 0
        << ScreenItemFacts{text("Qobuz"), {}, {}, text("/images/plus.png"), text("/images/preset.png"), false, false}
        << 12;
    // Present but empty must count as missing, otherwise the first image would be hidden and the
    // result would not be 20.
    QTest::newRow("empty second image falls back to the first")
        << 0 << ScreenItemFacts{text("Qobuz"), {}, {}, text("/images/plus.png"), text(""), false, false} << 20;
    // The empty title is passed over and "Genres" (17) is taken before "Albums" (14), which fixes
    // the order of the two substitutes.
    QTest::newRow("alternative title") << 0 << ScreenItemFacts{text(""), text("Genres"), text("Albums"), {},
                                                               {},       false,          false}
                                       << 17;
    QTest::newRow("action title") << 0 << ScreenItemFacts{{}, {}, text("Albums"), {}, {}, false, false} << 14;
    // The first image is own art as well, so the 14 that "Albums" would give is suppressed.
    QTest::newRow("ordinary item with its own art")
        << 0 << ScreenItemFacts{text("Albums"), {}, {}, text("/Artwork?x"), {}, false, false} << 255;
}

void TestKeywordIcons::screenItems()
{
    QFETCH(int, style);
    QFETCH(ScreenItemFacts, item);
    QFETCH(int, kind);
    QCOMPARE(int(screenItemIcon(style, item)), kind);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestKeywordIcons)
#include "tst_keywordicons.moc"
