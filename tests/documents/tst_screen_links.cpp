// The links of a player's screens read and rewritten: play-now stripping, preset links, list
// continuation, search requests and the moves that sort a preset list.
#include "bluos/client/urls.h"
#include "bluos/documents/screen_links.h"
#include "bluos/documents/screen_reader.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands for an absent value in both the expected columns and the texts made by shown(), so that a
// missing result can be told from an empty one.
const QString none = u"-"_s;

QString shown(const std::optional<QString> &text)
{
    return text ? *text : none;
}

// Puts a whole preset link into one comparable text. A missing image appears as "-" through the
// overload above, while an empty name stays empty. The three values go into a single arg call, so
// a percent sign in a link is not taken for a placeholder.
QString shown(const std::optional<bluos::PresetLink> &link)
{
    if (!link)
        return none;
    return u"name=%1 url=%2 image=%3"_s.arg(link->name, link->url, shown(link->image));
}

// The first item of a screen document, for search requests.
bluos::ScreenItem firstItem(const QString &document)
{
    // The reader takes bytes, hence the conversion. A document that cannot be read, or has no
    // section or no item, yields a default item.
    const auto screen = bluos::readScreen(document.toUtf8());
    if (!screen || screen->sections.isEmpty() || screen->sections.first().items.isEmpty())
        return {};
    return screen->sections.first().items.first();
}

} // namespace

// Each test here is driven by a table from the slot of the same name plus _data, so the two must
// be renamed together.
class TestScreenLinks : public QObject {
    Q_OBJECT

private slots:
    void stripPlayNow_data();
    void stripPlayNow();
    void stripPlayNowFromLink_data();
    void stripPlayNowFromLink();
    void presetLinks_data();
    void presetLinks();
    void reorderPresetId_data();
    void reorderPresetId();
    void listContinuationPath_data();
    void listContinuationPath();
    void searchRequestPath_data();
    void searchRequestPath();
};

// Covers the plain and the percent-encoded form of the play-now parameter, and that the separator
// next to it goes too.
void TestScreenLinks::stripPlayNow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    QTest::addColumn<bool>("removed");

    QTest::newRow("twice in a row") << u"playnow=1&playnow=1&x"_s << u"x"_s << true;
    QTest::newRow("nothing to remove") << u"/Add?service=Tidal&id=1"_s << u"/Add?service=Tidal&id=1"_s << false;
    // Cutting the inner "playnow=1&" joins the rest into "playnow=1&y", which again holds the
    // pattern. One pass is not enough; only repeating until nothing matches gives "y".
    QTest::newRow("forms after an inner cut") << u"playnowplaynow=1&=1&y"_s << u"y"_s << true;
    QTest::newRow("encoded, both hex cases") << u"a%26playnow%3d1b%26playnow%3D1"_s << u"ab"_s << true;
    // At the end of the text no ampersand follows, so the one in front is removed instead. Without
    // that, "id=3&" would be left.
    QTest::newRow("trailing plain") << u"id=3&playnow=1"_s << u"id=3"_s << true;
    QTest::newRow("playnow=10 is not play now") << u"playnow=10"_s << u"playnow=10"_s << false;
}

void TestScreenLinks::stripPlayNow()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QFETCH(bool, removed);
    const bluos::PlayNowStripped result = bluos::stripPlayNow(text);
    QCOMPARE(result.text, stripped);
    QCOMPARE(result.removed, removed);
}

// The link may carry another link, encoded, in its u parameter. If it does, only that value is
// searched; otherwise the link's own query is.
void TestScreenLinks::stripPlayNowFromLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("stripped"); // "-": none

    // The value of u loses its parameter while staying encoded, and the same words in the outer
    // piece a= are left alone.
    QTest::newRow("encoded inside u, other pieces kept") << u"/Browse?a=playnow=1&u=%2FAdd%3Fplaynow%3D1%26id%3D4&b=2"_s
                                                         << u"/Browse?a=playnow=1&u=%2FAdd%3Fid%3D4&b=2"_s;
    QTest::newRow("u free of patterns: none, though the outer query has one")
        << u"/Browse?playnow=1&u=%2FAdd%3Fid%3D4"_s << none;
    QTest::newRow("no u: the whole query") << u"/Add?playnow=1&service=Tidal&id=7"_s << u"/Add?service=Tidal&id=7"_s;
    // When nothing was removed the result is none, not the unchanged link, so a caller can tell
    // that no stripped variant exists.
    QTest::newRow("no u, nothing to strip") << u"/Add?service=Tidal&id=7"_s << none;
    QTest::newRow("no query") << u"/Add"_s << none;
}

void TestScreenLinks::stripPlayNowFromLink()
{
    QFETCH(QString, link);
    QFETCH(QString, stripped);
    QCOMPARE(shown(bluos::stripPlayNowFromLink(link)), stripped);
}

void TestScreenLinks::presetLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("added"); // parseAddPresetLink
    QTest::addColumn<QString>("edited"); // parseEditPresetLink: "id: ..."

    QTest::newRow("add with a plus in the name") << u"/add-preset?name=My+Station&url=TuneIn%3As123&image=%2Fimg.png"_s
                                                 << u"name=My Station url=TuneIn:s123 image=/img.png"_s << none;
    QTest::newRow("add without url") << u"/add-preset?name=x"_s << none << none;
    // The second url replaces the first. The name %FF is not valid UTF-8 and is passed over, and
    // "n%61me" would only read as name if keys were decoded, so the name stays empty.
    QTest::newRow("add: a later piece wins, invalid UTF-8 skipped, keys undecoded")
        << u"/add-preset?url=a&url=b&name=%FF&n%61me=c"_s << u"name= url=b image=-"_s << none;
    QTest::newRow("add path must be exact") << u"/add-presets?url=a"_s << none << none;
    // The plus sign is accepted as part of the number, which reads as 7. An id that is missing,
    // empty or not a number rejects the link, as does a missing url.
    QTest::newRow("edit with id=+7") << u"/edit-preset?id=+7&url=a&name=N"_s << none << u"7: name=N url=a image=-"_s;
    QTest::newRow("edit with id=x") << u"/edit-preset?id=x&url=a"_s << none << none;
    QTest::newRow("edit with an empty id") << u"/edit-preset?id=&url=a"_s << none << none;
    QTest::newRow("edit without id") << u"/edit-preset?url=a"_s << none << none;
    QTest::newRow("edit without url") << u"/edit-preset?id=3"_s << none << none;
    // An edit link only has to begin with the path, so "/edit-preset/2" passes, whereas the add
    // path is compared exactly. The id comes from the query and not from the path.
    QTest::newRow("edit: the path only begins so")
        << u"/edit-preset/2?id=2&url=a"_s << none << u"2: name= url=a image=-"_s;
}

void TestScreenLinks::presetLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, added);
    QFETCH(QString, edited);
    // Every link goes through both parsers, so each row also proves that the other kind does not
    // accept it.
    QCOMPARE(shown(bluos::parseAddPresetLink(link)), added);
    const auto edit = bluos::parseEditPresetLink(link);
    QCOMPARE(edit ? u"%1: %2"_s.arg(edit->id).arg(shown(edit->preset)) : none, edited);
}

void TestScreenLinks::reorderPresetId_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("id");

    // The number is found inside the decoded url parameter: %2FPresets%3Fprid%3D12 becomes
    // "/Presets?prid=12". A prid in the outer query does not count, as the row without a url piece
    // shows.
    QTest::newRow("prid after a question mark") << u"/reorder-presets?url=%2FPresets%3Fprid%3D12"_s << u"12"_s;
    QTest::newRow("prid after an ampersand") << u"/reorder-presets?x=1&url=%2FPresets%3Fa%3D1%26prid%3D+4"_s << u"4"_s;
    QTest::newRow("empty prid") << u"/reorder-presets?url=%2FPresets%3Fprid%3D"_s << none;
    QTest::newRow("no prid") << u"/reorder-presets?url=%2FPresets"_s << none;
    QTest::newRow("no url piece") << u"/reorder-presets?prid=3"_s << none;
    QTest::newRow("other path") << u"/reorder-presets2?url=prid%3D3"_s << none;
}

void TestScreenLinks::reorderPresetId()
{
    QFETCH(QString, link);
    QFETCH(QString, id);
    const auto found = bluos::reorderPresetId(link);
    QCOMPARE(found ? QString::number(*found) : none, id);
}

void TestScreenLinks::listContinuationPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no query") << u"/Browse"_s << 50u << u"/Browse?listContinuation=50"_s;
    // An older offset is removed wherever it stands and the new one goes to the end, so asking
    // repeatedly does not pile up parameters.
    QTest::newRow("an earlier one gives way")
        << u"/Browse?a=1&listContinuation=25&b=2"_s << 50u << u"/Browse?a=1&b=2&listContinuation=50"_s;
    // The empty piece after the last ampersand is kept, which is why two ampersands appear in a
    // row.
    QTest::newRow("trailing empty piece kept") << u"/Browse?a=1&"_s << 0u << u"/Browse?a=1&&listContinuation=0"_s;
    // Keys are compared whole, so one that merely starts the same stays. The offset is the largest
    // 32-bit unsigned value and must not turn negative on the way.
    QTest::newRow("similar keys stay") << u"/B?listContinuationX=1"_s << 4294967295u
                                       << u"/B?listContinuationX=1&listContinuation=4294967295"_s;
}

void TestScreenLinks::listContinuationPath()
{
    QFETCH(QString, path);
    QFETCH(uint, offset);
    QFETCH(QString, expected);
    QCOMPARE(bluos::listContinuationPath(path, offset), expected);
}

void TestScreenLinks::searchRequestPath_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString search =
        u"<screen><search type=\"browse\" URI=\"/ui/Search?service=Tidal\" parameterName=\"expr\"/></screen>"_s;
    // Slash and colon stay readable, while the ampersand has to be escaped, or the rest of the
    // text would become a parameter of its own.
    QTest::newRow("blank, ampersand, slash and colon")
        << search << u"AC/DC: Back & Black"_s << u"/ui/Search?service=Tidal&expr=AC/DC:%20Back%20%26%20Black"_s;
    QTest::newRow("beyond ASCII as UTF-8 bytes")
        << search << u"Björk"_s << u"/ui/Search?service=Tidal&expr=Bj%C3%B6rk"_s;
    // The percent sign is itself escaped, so typed text cannot pass for an escape; the tilde and
    // the exclamation mark stay as they are.
    QTest::newRow("the reserved set")
        << search << u"\"#%+<=>?\\^`{|}~!"_s
        << u"/ui/Search?service=Tidal&expr=%22%23%25%2B%3C%3D%3E%3F%5C%5E%60%7B%7C%7D~!"_s;
    // The parameter is joined with a question mark here because the URI has no query yet; the rows
    // above need an ampersand.
    QTest::newRow("URI without query")
        << u"<screen><search type=\"browse\" URI=\"/ui/Search\" parameterName=\"q\"/></screen>"_s << u"x"_s
        << u"/ui/Search?q=x"_s;
    QTest::newRow("no parameterName") << u"<screen><search type=\"browse\" URI=\"/ui/Search\"/></screen>"_s << u"x"_s
                                      << none;
    // An href does not stand in for the missing URI, and in the next row an ordinary item with
    // both a parameterName and an action URI is still no search.
    QTest::newRow("no URI") << u"<screen><search type=\"browse\" href=\"/ui/Search\" parameterName=\"q\"/></screen>"_s
                            << u"x"_s << none;
    QTest::newRow("not a search item") << u"<screen><item parameterName=\"q\"><action URI=\"/s\"/></item></screen>"_s
                                       << u"x"_s << none;
}

void TestScreenLinks::searchRequestPath()
{
    QFETCH(QString, document);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(shown(bluos::searchRequestPath(firstItem(document), text)), expected);
}

// Makes this a test program of its own, run without a GUI.
QTEST_GUILESS_MAIN(TestScreenLinks)
#include "tst_screen_links.moc"
