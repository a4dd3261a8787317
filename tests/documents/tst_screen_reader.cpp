// The UI-schema readers: screens with their sections, items, actions, paging and letter index,
// and the dialog an action's reply asks, each written out whole by screen_dump.h.
#include "bluos/documents/screen_reader.h"
#include "screen_dump.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A screen whose innermost element (an item) is `depth` elements deep; `empty` writes it <item/>.
QString nested(int depth, bool empty)
{
    // The root counts as the first element and the item as the last, so nested(64) writes 62
    // wrappers, wrap2 to wrap63, between them.
    QString text = u"<screen>"_s;
    for (int i = 2; i < depth; ++i)
        text += u"<wrap%1>"_s.arg(i);
    // Both spellings put the item at the same depth, so the limit can be checked on a start tag
    // and on a self-closing one.
    text += empty ? u"<item title=\"deep\"/>"_s : u"<item title=\"deep\"></item>"_s;
    // Closes the wrappers from the inside out; any other order would fail as malformed before the
    // depth limit is tested.
    for (int i = depth - 1; i >= 2; --i)
        text += u"</wrap%1>"_s.arg(i);
    return text + u"</screen>"_s;
}

// Turns success and failure alike into one line of text, so a table row can expect either. A
// reader name other than "dialog" goes to readScreen.
QString read(const QString &reader, const QString &document)
{
    if (reader == u"dialog") {
        const auto result = bluos::readDialog(document.toUtf8());
        return result ? dump::dialog(*result) : u"error: "_s + result.error().message;
    }
    const auto result = bluos::readScreen(document.toUtf8());
    return result ? dump::screen(*result) : u"error: "_s + result.error().message;
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once for every row
// added there.
class TestScreenReader : public QObject {
    Q_OBJECT

private slots:
    void documents_data();
    void documents();
    void valuesOutliveTheReply();
    void fakePlayerSamples_data();
    void fakePlayerSamples();
};

// Values are streamed in the order of the columns. What the reader leaves out is also left out of
// the dump, so the expected text proves absence as well as presence.
void TestScreenReader::documents_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");

    const QString screen = u"screen"_s;
    const QString dialog = u"dialog"_s;

    // A list at the root is itself the section: its id and title appear there and the screen has
    // none.
    QTest::newRow("root list: one section, no root attributes")
        << screen << u"<list id=\"albums\" title=\"x\"><item title=\"One\"/></list>"_s
        << u"screen{sections=[{list id=\"albums\" title=\"x\" items=[{item title=\"One\"}]}]}"_s;
    // The wrappers have unknown names and leave no trace; the item still lands in an implicit list
    // section.
    QTest::newRow("64 nested read") << screen << nested(64, false)
                                    << u"screen{sections=[{list items=[{item title=\"deep\"}]}]}"_s;
    QTest::newRow("64th self-closing read")
        << screen << nested(64, true) << u"screen{sections=[{list items=[{item title=\"deep\"}]}]}"_s;
    // One element too many makes the whole read fail; no partial screen comes back.
    QTest::newRow("65th nested fails") << screen << nested(65, false) << u"error: screen nested more than 64 deep"_s;
    QTest::newRow("65th self-closing fails")
        << screen << nested(65, true) << u"error: screen nested more than 64 deep"_s;
    // The match is exact: "True" with a capital and "yes" do not set a flag, nor does "0". The
    // selector takes its title from menuTitle.
    QTest::newRow("flags: only 1 and true")
        << screen
        << u"<screen refreshOnPlayerChange=\"True\"><row scrollable=\"yes\" noReorder=\"0\" replaceScreen=\"1\">"
           "<item selected=\"true\" title=\"a\"/></row><selectorMenu menuTitle=\"Pick\" scrollable=\"true\"/></screen>"_s
        << u"screen{sections=[{row replaceScreen items=[{item title=\"a\" selected}]} {selector title=\"Pick\" scrollable}]}"_s;
    // A count must fit in 32 bits. The list's bad total is dropped, yet its good offset still
    // marks it paged. Of the index, only B has both a key and a readable offset: A overflows, C is
    // empty and D has no key.
    QTest::newRow("counts: +12 reads, -1, empty and 2^32 are absent")
        << screen
        << u"<queue name=\"Mix\" offset=\"\" total=\"4294967296\" modified=\"1\"><list offset=\"+12\" total=\"-1\">"
           "<item title=\"a\"/></list><index><A key=\"A\" offset=\"4294967296\"/><B key=\"B\" offset=\"+3\"/>"
           "<C key=\"C\" offset=\"\"/><D offset=\"4\"/></index></queue>"_s
        << u"screen{queueName=\"Mix\" modified listOffset=12 index=[{B:3}] sections=[{list paged items=[{item title=\"a\"}]}]}"_s;
    // XML itself defines neither nbsp nor bogus, so subTitle and prompt vanish whole rather than
    // keep raw text. The item's xmlns does not show up among its attributes either.
    QTest::newRow("unknown entity drops the attribute, &amp; is a plain ampersand")
        << screen
        << u"<screen xmlns:x=\"urn:x\" xsi:type=\"t\" title=\"Rock &amp; Roll\" subTitle=\"a&nbsp;b\">"
           "<item title=\"x\" track=\"1 &amp; 2\" prompt=\"&bogus;\" xmlns=\"urn:y\"/></screen>"_s
        << u"screen{title=\"Rock & Roll\" sections=[{list items=[{item title=\"x\" attrs={track=\"1 & 2\"}}]}]}"_s;
    // The carriage return and line feed together give one blank, not two. The attributes come out
    // by name, subText before track, although the document has them the other way round.
    QTest::newRow("attributes: quotes of both kinds, white space as blanks, words without a value dropped")
        << screen << u"<screen><item title='line\tone\r\ntwo' bare track = \"1 &amp; 2\" subText=\"'q'\"/></screen>"_s
        << u"screen{sections=[{list items=[{item title=\"line one two\" attrs={subText=\"'q'\" track=\"1 & 2\"}}]}]}"_s;
    // Type names are matched by case: "Browse" is not "browse", so that contextMenu becomes
    // Unknown but keeps its URI. The attributes confirm and icon have no field of their own and
    // stay under attrs.
    QTest::newRow("an action keeps what it does not know; a typed contextMenu is no menu")
        << screen
        << u"<screen><item title=\"a\"><action type=\"settings\" URI=\"/Settings?id=audio\" closeScreen=\"true\" "
           "notification=\"Saved\" confirm=\"Really?\" icon=\"gear\"/><contextMenu type=\"Browse\" URI=\"/m\"/>"
           "</item></screen>"_s
        << u"screen{sections=[{list items=[{item title=\"a\" action={Setting URI=\"/Settings?id=audio\" "
           "notification=\"Saved\" closeScreen attrs={confirm=\"Really?\" icon=\"gear\"}} "
           "contextMenu={Unknown URI=\"/m\"}}]}]}"_s;
    // Opening a list ends the implicit section before it, and the next loose item starts a new
    // one, so document order is kept.
    QTest::newRow("items around a list: two implicit sections, the empty list kept")
        << screen << u"<screen><item title=\"a\"/><list id=\"mid\"></list><item title=\"b\"/></screen>"_s
        << u"screen{sections=[{list items=[{item title=\"a\"}]} {list id=\"mid\"} {list items=[{item title=\"b\"}]}]}"_s;
    // The screen has one offset and one total. The second list overwrites the offset with 5 but
    // names no total, so the 9 of the first list stays.
    QTest::newRow("two paged lists: only the second paged")
        << screen
        << u"<screen><list id=\"one\" offset=\"0\" total=\"9\"><item/></list><list id=\"two\" offset=\"5\"><item/></list></screen>"_s
        << u"screen{listOffset=5 listTotal=9 sections=[{list id=\"one\" items=[{item}]} {list id=\"two\" paged items=[{item}]}]}"_s;
    // The inner list opens no section of its own: its items and its paging go to the row around
    // it, and its total goes to the screen.
    QTest::newRow("a list inside a section marks that section paged")
        << screen
        << u"<screen><row id=\"r\"><list total=\"120\"><item title=\"a\"/></list></row><list><item/></list></screen>"_s
        << u"screen{listTotal=120 sections=[{row id=\"r\" paged items=[{item title=\"a\"}]} {list items=[{item}]}]}"_s;
    // In text an unknown reference such as &odd; stays as written, whereas in an attribute it
    // costs the whole value.
    QTest::newRow("nextLink trimmed, references decoded")
        << screen << u"<screen><nextLink>\n   /Browse?a=1&amp;b=2&odd;  \n</nextLink></screen>"_s
        << u"screen{nextLink=\"/Browse?a=1&b=2&odd;\"}"_s;
    // After trimming nothing is left, and the link is then absent rather than an empty string.
    QTest::newRow("nextLink of blanks is none")
        << screen << u"<screen><nextLink>  \n\t </nextLink></screen>"_s << u"screen{}"_s;
    // The default depends on the element: a contextMenu with no type becomes ContextBrowse, an
    // action with an empty type Unknown. The item keeps action, playAction and contextMenu apart,
    // so none overwrites another.
    QTest::newRow("contextMenu without type browses; action without type is unknown")
        << screen
        << u"<contextMenu title=\"T\"><item title=\"a\"><contextMenu URI=\"/m\"/><action URI=\"/x\" type=\"\"/>"
           "<playAction type=\"player-link\" URI=\"/Play\" refreshScreen=\"1\"/></item></contextMenu>"_s
        << u"screen{contextMenu title=\"T\" sections=[{list items=[{item title=\"a\" action={Unknown URI=\"/x\"} "
           "playAction={PlayerLink URI=\"/Play\" refreshScreen} contextMenu={ContextBrowse URI=\"/m\"}}]}]}"_s;
    // The attributes are split: type, URI and service go to the action, while parameterName and
    // prompt stay with the item.
    QTest::newRow("search item: its own action, the rest as attributes")
        << screen
        << u"<screen><search type=\"browse\" URI=\"/ui/Search?service=Tidal\" parameterName=\"expr\" prompt=\"Find\" "
           "service=\"Tidal\"/></screen>"_s
        << u"screen{sections=[{list items=[{search action={Browse URI=\"/ui/Search?service=Tidal\" service=\"Tidal\"} "
           "attrs={parameterName=\"expr\" prompt=\"Find\"}}]}]}"_s;
    // In the first item image beats backgroundImage, which is then dropped and not kept as an
    // attribute; the second item falls back to backgroundImage.
    QTest::newRow("titles and images: the first name wins")
        << screen
        << u"<screen screenTitle=\"S\" title=\"T\"><item image=\"/a.jpg\" backgroundImage=\"/b.jpg\"/>"
           "<item backgroundImage=\"/b.jpg\" title=\"only bg\"/></screen>"_s
        << u"screen{title=\"S\" sections=[{list items=[{item image=\"/a.jpg\"} {item title=\"only bg\" image=\"/b.jpg\"}]}]}"_s;
    // The unfinished list is lost together with the item it already held. Compare the list inside
    // a row, which merges into the row instead.
    QTest::newRow("a row opened inside a section replaces it")
        << screen
        << u"<screen><list id=\"lost\"><item title=\"gone\"/><row id=\"kept\"><item title=\"b\"/></row></list></screen>"_s
        << u"screen{sections=[{row id=\"kept\" items=[{item title=\"b\"}]}]}"_s;
    // The row replaces list "a" and is finished first. When the item closes no section is open, so
    // it gets an implicit one after the row.
    QTest::newRow("an item open across a section change goes to the section open as it closes")
        << screen << u"<screen><list id=\"a\"><item title=\"x\"><row id=\"r\"/></item></list></screen>"_s
        << u"screen{sections=[{row id=\"r\"} {list items=[{item title=\"x\"}]}]}"_s;
    // The outer item is gone once the inner one opens, and its end tag adds nothing; "next" is
    // then read as usual.
    QTest::newRow("an item inside an item takes its place")
        << screen
        << u"<screen><list><item title=\"outer\" subTitle=\"s\"><item title=\"inner\"/></item><item title=\"next\"/>"
           "</list></screen>"_s
        << u"screen{sections=[{list items=[{item title=\"inner\"} {item title=\"next\"}]}]}"_s;
    // References stand at the start, in the middle and at the end of a value, so the text between
    // them must be joined without loss. The numeric one, &#x41;, gives the letter A.
    QTest::newRow("long names with digits and colons; references between long runs")
        << screen
        << u"<screen><item data-2:extra=\"&lt;&gt;\" "
           u"title=\"&amp;abcdefghijklmnop&quot;qrstuvwxyz0123&#x41;\tend&amp;\" "
           "subTitle=\"abcdefghijklmnopqrstuvw&apos;xy\"/></screen>"_s
        << u"screen{sections=[{list items=[{item title=\"&abcdefghijklmnop\"qrstuvwxyz0123A end&\" "
           "subTitle=\"abcdefghijklmnopqrstuvw'xy\" attrs={data-2:extra=\"<>\"}}]}]}"_s;
    // The same button element appears under the header, the mode indicator, the screen, the list
    // and an item, and each gets only its own. An action goes to the button, menu action or list
    // that directly holds it.
    QTest::newRow("buttons and menu actions go to the nearest owner")
        << screen
        << u"<screen><header title=\"Album\"><button text=\"h\"><action type=\"player-link\" "
           u"URI=\"/Play\"/></button></header>"
           "<modeIndicator text=\"Shuffle\"><button text=\"m\"/></modeIndicator><button text=\"s\"/>"
           "<menuAction text=\"top\"><action URI=\"/t\"/></menuAction>"
           "<list><button text=\"l\"/><menuAction text=\"own\"/><item title=\"i\"><button text=\"ib\"/></item>"
           "<action type=\"browse\" URI=\"/more\"/></list></screen>"_s
        << u"screen{header={title=\"Album\" buttons=[{text=\"h\" action={PlayerLink URI=\"/Play\"}}]} "
           "mode={text=\"Shuffle\" buttons=[{text=\"m\"}]} menu=[{text=\"top\" action={Unknown URI=\"/t\"}}] "
           "buttons=[{text=\"s\"}] sections=[{list action={Browse URI=\"/more\"} menu=[{text=\"own\"}] "
           "buttons=[{text=\"l\"}] items=[{item title=\"i\" buttons=[{text=\"ib\"}]}]}]}"_s;
    // The ns: prefix is ignored on the root and on items. The second trigger has a key but no
    // value and is dropped, leaving pid=7.
    QTest::newRow("items in an unknown wrapper, status triggers and the playing match")
        << screen
        << u"<ns:screen id=\"screen-home\"><refreshOnStatusChange key=\"pid\" value=\"7\"/><refreshOnStatusChange "
           u"key=\"x\"/>"
           "<shelf><ns:item title=\"a\"><nowPlayingMatch key=\"songid\" value=\"9\"/></ns:item></shelf></ns:screen>"_s
        << u"screen{id=\"screen-home\" triggers=[{pid=7}] sections=[{list items=[{item title=\"a\" playing=songid:9}]}]}"_s;
    QTest::newRow("unreadable markup") << screen << u"<screen><item></screen>"_s
                                       << u"error: malformed XML: the end tag </screen> does not match <item>"_s;
    // The item was complete before the text ended, but an unclosed root still fails the whole
    // read.
    QTest::newRow("cut short") << screen << u"<screen><item title=\"a\"/>"_s
                               << u"error: malformed XML: the text ends inside <screen>"_s;
    QTest::newRow("no root") << screen << u"<status><item/></status>"_s
                             << u"error: no <screen>, <contextMenu> or <queue> element"_s;
    // An empty reply is reported as a missing root, not as malformed XML.
    QTest::newRow("empty reply has no root")
        << screen << QString() << u"error: no <screen>, <contextMenu> or <queue> element"_s;

    // Having no dialog is a successful result, not an error. The dialog must be the root; one
    // nested deeper does not count.
    QTest::newRow("dialog reply not rooted at dialog")
        << dialog << u"<status><dialog title=\"x\"/></status>"_s << u"no dialog"_s;
    // The first element settles the answer, so the mismatched tags after it raise no error.
    QTest::newRow("dialog: broken after a first other element")
        << dialog << u"<state>ok</state><a></b>"_s << u"no dialog"_s;
    QTest::newRow("dialog reply empty") << dialog << QString() << u"no dialog"_s;
    QTest::newRow("dialog reply OK") << dialog << u"OK"_s << u"no dialog"_s;
    // A button without attributes is kept with an empty text, so the buttons keep their number and
    // order. The closeAction fills the dialog's own action.
    QTest::newRow("dialog with buttons and actions")
        << dialog
        << u"<?xml version=\"1.0\"?><dialog title=\"Delete?\" body=\"It goes for good\">"
           "<button text=\"Cancel\"/><button text=\"Delete\" textColor=\"red\"><action type=\"player-link\" "
           "URI=\"/Delete?id=3\"/>"
           "</button><button/><closeAction URI=\"/close\"/></dialog>"_s
        << u"dialog{title=\"Delete?\" body=\"It goes for good\" buttons=[{text=\"Cancel\"} "
           "{text=\"Delete\" textColor=\"red\" action={PlayerLink URI=\"/Delete?id=3\"}} {text=\"\"}] "
           "action={Unknown URI=\"/close\"}}"_s;
    // The first title is lost, and the action belongs to the dialog that was open when it was
    // read.
    QTest::newRow("dialog: a second dialog replaces the first")
        << dialog << u"<dialog title=\"a\"><dialog title=\"b\"><action type=\"browse\" URI=\"/x\"/></dialog></dialog>"_s
        << u"dialog{title=\"b\" action={Browse URI=\"/x\"}}"_s;
    // Once the root is a dialog, broken markup is an error again and no longer "no dialog".
    QTest::newRow("dialog unreadable") << dialog << u"<dialog><button></dialog>"_s
                                       << u"error: dialog: the end tag </dialog> does not match <button>"_s;
}

void TestScreenReader::documents()
{
    QFETCH(QString, reader);
    QFETCH(QString, document);
    QFETCH(QString, expected);
    QCOMPARE(read(reader, document), expected);
}

// The values share the reply's text: each stays whole once the reply is gone, ends in the zero a
// QString keeps after its text, and changes alone when it is changed.
void TestScreenReader::valuesOutliveTheReply()
{
    // Declared outside the block so that it outlives both the reply and the result it is moved
    // from.
    std::optional<bluos::Screen> screen;
    {
        // The values cover plain text, a decoded &amp; and &#10;. The last stays a real line feed,
        // while a raw line break in an attribute would become a blank.
        QByteArray reply = R"(<screen title="Albums"><list><item title="Kind of Blue" subTitle="Miles &amp; Co" )"
                           R"(image="/art?a=1"><action type="browse" URI="/ui/Album?id=7&amp;x=1"/></item>)"
                           R"(<item title="Blue Train" subTitle="John&#10;Coltrane" note="kept"/></list></screen>)";
        auto read = bluos::readScreen(reply);
        QVERIFY(read);
        screen = std::move(read).value();
        // Overwrites the bytes before they are freed, so a value still pointing into this buffer
        // would show # signs instead of seeming intact by luck.
        reply.fill('#');
    }
    const bluos::ScreenItem &first = screen->sections.at(0).items.at(0);
    const bluos::ScreenItem &second = screen->sections.at(0).items.at(1);
    QCOMPARE(screen->title, u"Albums"_s);
    QCOMPARE(first.title, u"Kind of Blue"_s);
    QCOMPARE(first.subTitle, u"Miles & Co"_s);
    QCOMPARE(first.image, u"/art?a=1"_s);
    QCOMPARE(first.action->uri, u"/ui/Album?id=7&x=1"_s);
    QCOMPARE(second.subTitle, u"John\nColtrane"_s);
    QCOMPARE(second.attribute(u"note"_s), u"kept"_s);
    // The index is one past the last character, for example unit 12 of "Kind of Blue".
    for (const QString *value : {&*first.title, &*first.subTitle, &*first.action->uri, &*second.title})
        QCOMPARE(value->utf16()[value->size()], u'\0');

    // The copy shares its data with first.title until the append, so the later checks show that
    // neither the original nor its neighbours changed with it.
    QString changed = *first.title;
    changed.append(u" (Legacy)"_s);
    changed[0] = u'k';
    QCOMPARE(changed, u"kind of Blue (Legacy)"_s);
    QCOMPARE(first.title, u"Kind of Blue"_s);
    QCOMPARE(first.subTitle, u"Miles & Co"_s);
    QCOMPARE(second.title, u"Blue Train"_s);
}

// In a shape, "list::1" is a list without an id that holds one item, and "list:more:0" a list that
// is kept though empty.
void TestScreenReader::fakePlayerSamples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shape"); // each section as kind:id:items, then what else it has

    QTest::newRow("home") << u"Home.xml"_s << u"list::1 selector:services:3 row:recent:3 list:library:3"_s;
    QTest::newRow("sources") << u"Sources.xml"_s << u"list:services:2 list:inputs:1"_s;
    QTest::newRow("albums") << u"Albums.xml"_s << u"list:all:120 paged offset=0 total=120 letters=26"_s;
    QTest::newRow("search") << u"Search.xml"_s << u"list::1 list:hints:1"_s;
    QTest::newRow("search results") << u"SearchResults.xml"_s << u"list::1 list:artists:1 list:tracks:2 list:more:0"_s;
    QTest::newRow("context menu") << u"ContextMenu.xml"_s << u"list::4 menu"_s;
}

void TestScreenReader::fakePlayerSamples()
{
    QFETCH(QString, file);
    QFETCH(QString, shape);
    // TESTDATA must name the folder above fakeplayer; without it the path starts at the root and
    // the open fails the test.
    QFile sample(qEnvironmentVariable("TESTDATA") + u"/fakeplayer/"_s + file);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const auto screen = bluos::readScreen(sample.readAll());
    // The condition keeps error() from being called on a result that holds a screen.
    QVERIFY2(screen, screen ? "" : qPrintable(screen.error().message));
    // Indexed by the number of the section's kind, so the order must follow that enum, and a new
    // kind needs an entry here.
    static const char *const kinds[] = {"list", "row", "selector"};
    QStringList parts;
    for (const bluos::ScreenSection &section : screen->sections) {
        parts << u"%1:%2:%3"_s.arg(QLatin1String(kinds[int(section.kind)]), section.id.value_or(QString()))
                     .arg(section.items.size());
        if (section.paged)
            parts << u"paged"_s;
    }
    // Tests whether there is an offset, not whether it is nonzero: the albums sample expects
    // "offset=0".
    if (screen->listOffset)
        parts << u"offset=%1"_s.arg(*screen->listOffset);
    if (screen->listTotal)
        parts << u"total=%1"_s.arg(*screen->listTotal);
    if (!screen->index.isEmpty())
        parts << u"letters=%1"_s.arg(screen->index.size());
    if (screen->isContextMenu)
        parts << u"menu"_s;
    QCOMPARE(parts.join(u' '), shape);
}

// Gives the test an application object without a GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"
