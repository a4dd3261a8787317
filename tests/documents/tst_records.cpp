// The mapped documents (/Status, /SyncStatus, /Playlist, /Presets, /ui/Configuration) read
// through the one declarative reader, with the exact texts of their failures.
#include "dump.h"
#include "entities.h"

#include "bluos/documents/reader.h"
#include "bluos/documents/statusfields.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A text that ends in "*" matches any message that starts with the rest (the XML reader's own
// messages carry a place in the reply).
void compareOutcome(const QString &actual, const QString &expected)
{
    // A pattern of "error: *" is cut to "error: " and so accepts every failure but no successful
    // dump, since those texts start with a field.
    if (expected.endsWith(u'*')) {
        // The comparison inside is bound to fail, because the prefix has already been ruled out.
        // It is there to print both texts in the test report.
        if (!actual.startsWith(expected.chopped(1)))
            QCOMPARE(actual, expected);
        // Without this return a matching prefix would go on to the exact comparison and fail on
        // the star.
        return;
    }
    // A failed QCOMPARE returns from this helper only, not from the test that called it. The
    // callers make this their last statement, so nothing runs on after a failure.
    QCOMPARE(actual, expected);
}

// TESTDATA has to be set in the environment. When it is unset the variable reads as empty text,
// and the path becomes /documents/ at the root of the file system.
QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("TESTDATA") + u"/documents/"_s + name);
    // A missing file stops the whole run with its name. Returning an empty array instead would
    // show up as a misleading "Premature end of document" in the row.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The attributes argument replaces the default and is not added to it, so a caller that passes its
// own has to repeat the id. A song without one is an error.
QByteArray song(const QByteArray &body, const QByteArray &attributes = "id=\"1\"")
{
    // The length attribute is required of a playlist, so it is written here to keep it from being
    // what a row fails on.
    return "<playlist length=\"1\"><song " + attributes + ">" + body + "</song></playlist>";
}

// A record that holds itself, to reach the nesting limit; every level is read into one scratch.
struct Node {};
// It has static storage because the lambda in nestingLimit captures nothing and can only name
// objects that outlive the call.
Node scratch;

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row.
// A row holds a reply and one expected text, which is either the dump of the fields found or
// "error: " and the message. Comparing whole texts also catches a field that should have been
// absent.
class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void status_data();
    void status();
    void syncStatus_data();
    void syncStatus();
    void queue_data();
    void queue();
    void presets_data();
    void presets();
    void configuration_data();
    void configuration();
    void fixtures_data();
    void fixtures();
    // It has no _data partner, so it runs once.
    void nestingLimit();
    void statusLookups_data();
    void statusLookups();
};

void TestRecords::status_data()
{
    // The column names and types must match the QFETCH lines in status(), which look them up by
    // name at run time.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");

    // The etag attribute alone makes a valid status. Fields that are absent leave no trace in the
    // dump.
    QTest::newRow("only etag") << "<status etag=\"e1\"/>"_ba << u"etag=\"e1\""_s;
    // Neither the name of the root nor its namespace is checked, and p:etag and p:title1 match as
    // etag and title1.
    QTest::newRow("any root name, prefixes dropped")
        << "<p:st xmlns:p=\"urn:x\" xmlns=\"urn:y\" p:etag=\"e\"><p:title1>T</p:title1></p:st>"_ba
        << u"etag=\"e\" title1=\"T\""_s;
    // An "@" in a message marks an attribute. The etag element here does not stand in for the
    // attribute, and the valid state and volume do not save the reply.
    QTest::newRow("missing etag") << "<status><etag>e</etag><state>play</state><volume>10</volume></status>"_ba
                                  << u"error: missing field `@etag`"_s;
    QTest::newRow("attribute state is not the state element")
        << "<status etag=\"e\" state=\"play\"/>"_ba << u"etag=\"e\""_s;
    QTest::newRow("volume with spaces") << "<status etag=\"e\"><volume> 42 </volume></status>"_ba
                                        << u"etag=\"e\" volume=42"_s;
    // A no-break space is the two bytes C2 A0 in UTF-8. The literal is split before 42 because a
    // hex escape takes in all hex digits that follow it, so \xa042 would be read as one escape.
    QTest::newRow("volume with no-break spaces") << "<status etag=\"e\"><volume>\xc2\xa0"
                                                    "42\xc2\xa0</volume></status>"_ba
                                                 << u"etag=\"e\" volume=42"_s;
    QTest::newRow("volume negative") << "<status etag=\"e\"><volume>-5</volume></status>"_ba
                                     << u"etag=\"e\" volume=-5"_s;
    // A word, a number with a gap, an empty element and a lone minus all leave the field absent.
    // Numbers in this record do not fail the reply.
    QTest::newRow("volume words and gaps are absent")
        << "<status etag=\"e\"><volume>abc</volume><secs>4 2</secs><db></db><totlen>-</totlen></status>"_ba
        << u"etag=\"e\""_s;
    // The bounds of 32 unsigned bits: 4294967295 is the largest value and is kept, 4294967296 is
    // one more and is dropped. A minus is refused, a leading plus is accepted.
    QTest::newRow("secs unsigned")
        << "<status etag=\"e\"><secs>-1</secs><song>+17</song><cursor>4294967296</cursor><pid>4294967295</pid></status>"_ba
        << u"etag=\"e\" song=17 pid=4294967295"_s;
    // These fields take 0 to 255, so 255 stays and 256 is dropped rather than wrapped to 0. The
    // word "true" is not a number here.
    QTest::newRow("mute numbers")
        << "<status etag=\"e\"><mute>1</mute><shuffle>256</shuffle><repeat>true</repeat><canSeek>255</canSeek></status>"_ba
        << u"etag=\"e\" mute=1 canSeek=255"_s;
    // The dump has its own field order: db comes out before totlen although the reply has them the
    // other way round.
    QTest::newRow("floats") << "<status etag=\"e\"><totlen>1e3</totlen><db>-23.5</db></status>"_ba
                            << u"etag=\"e\" db=-23.5 totlen=1000"_s;
    QTest::newRow("float words") << "<status etag=\"e\"><totlen>NaN</totlen><db>-Infinity</db></status>"_ba
                                 << u"etag=\"e\" db=-inf totlen=nan"_s;
    // Hexadecimal is refused, so totlen is absent, while a fraction without a leading zero is
    // accepted.
    QTest::newRow("float syntax") << "<status etag=\"e\"><totlen>0x10</totlen><db>.5</db></status>"_ba
                                  << u"etag=\"e\" db=0.5"_s;
    // Out of range is not the same as unreadable. 1e39 would fit a double but is beyond single
    // precision, so db becomes infinite, and -1e-400 is too small and collapses to zero. Both
    // fields stay present.
    QTest::newRow("float range") << "<status etag=\"e\"><db>1e39</db><totlen>-1e-400</totlen></status>"_ba
                                 << u"etag=\"e\" db=inf totlen=0"_s;
    // One sign at most: "-+5" and "--1" are dropped. The ideographic spaces (U+3000) around "+0"
    // are trimmed like ordinary ones.
    QTest::newRow("signs")
        << "<status etag=\"e\"><volume>-+5</volume><indexing>\u3000+0\u3000</indexing><sid>--1</sid></status>"_ba
        << u"etag=\"e\" indexing=0"_s;
    // The lowest 32-bit signed value is kept. One above the highest (state) and one below the
    // lowest (interval) are dropped, and the action survives with its name alone.
    QTest::newRow("volume bounds")
        << "<status etag=\"e\"><volume>-2147483648</volume><actions><action name=\"a\" state=\"2147483648\" interval=\"-2147483649\"/></actions></status>"_ba
        << u"etag=\"e\" volume=-2147483648 actions=[{name=\"a\"}]"_s;
    QTest::newRow("duplicate title1") << "<status etag=\"e\"><title1>A</title1><title1>B</title1></status>"_ba
                                      << u"error: duplicate field `title1`"_s;
    // Repeats are counted by element, not by value read. The first volume gives no number, yet the
    // second one is still a duplicate.
    QTest::newRow("a lenient number still counts once")
        << "<status etag=\"e\"><volume>x</volume><volume>3</volume></status>"_ba
        << u"error: duplicate field `volume`"_s;
    QTest::newRow("letter case matters")
        << "<status etag=\"e\"><Title1>A</Title1><isFavorite>1</isFavorite></status>"_ba << u"etag=\"e\""_s;
    // Text fields are not trimmed, unlike numbers. A single space is kept, and an empty element
    // gives an empty text, which is different from an absent one.
    QTest::newRow("text kept as written")
        << "<status etag=\" e \"><title1> A </title1><title2> </title2><title3></title3></status>"_ba
        << u"etag=\" e \" title1=\" A \" title2=\" \" title3=\"\""_s;
    // The pieces of one text are joined: "A ", "&", " B", the CDATA " <C>" and the character 0x41
    // give "A & B <C>A". Both CR LF and a lone CR become one line feed.
    QTest::newRow("entities, CDATA and line ends")
        << "<status etag=\"a&amp;b\"><title1>A &amp; B<![CDATA[ <C>]]>&#x41;</title1><album>x\r\ny\rz</album></status>"_ba
        << u"etag=\"a&b\" title1=\"A & B <C>A\" album=\"x\ny\nz\""_s;
    // In an attribute a tab turns into a space, and CR LF turns into one space, not two, because
    // line ends are folded first.
    QTest::newRow("attribute white space") << "<status etag=\"a\tb\r\nc\"/>"_ba << u"etag=\"a b c\""_s;
    // The star stands in for the place that the XML reader appends to its message.
    QTest::newRow("undefined entity") << "<status etag=\"e\"><title1>a&nbsp;b</title1></status>"_ba
                                      << u"error: Entity 'nbsp' not declared.*"_s;
    QTest::newRow("stray ampersand") << "<status etag=\"e\"><title1>a & b</title1></status>"_ba << u"error: *"_s;
    // What a document type declares is never used: its entities are as unknown as any other.
    QTest::newRow("billion laughs") << entities::billionLaughs("<status etag=\"e\"><title1>&lol9;</title1></status>")
                                    << u"error: Entity 'lol9' not declared.*"_s;
    QTest::newRow("entity declared in the document type")
        << "<!DOCTYPE x [<!ENTITY e \"hello\">]><status etag=\"e\"><title1>&e;</title1></status>"_ba
        << u"error: Entity 'e' not declared.*"_s;
    // The reported line is 5: one for the declaration, three for the document type, then the
    // status. A document type that is passed over must still have its line ends counted.
    QTest::newRow("entity declared in the document type, in an attribute")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE x [\n  <!ENTITY e \"hello\">\n]>\n<status etag=\"&e;\"/>"_ba
        << u"error: Entity 'e' not declared. (line 5, column *"_s;
    QTest::newRow("external entity declared in the document type")
        << "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><status etag=\"e\"><title1>&e;</title1></status>"_ba
        << u"error: Entity 'e' not declared.*"_s;
    QTest::newRow("parameter entity declared in the document type")
        << "<!DOCTYPE x [<!ENTITY % p \"<!ENTITY e 'hello'>\"> %p;]><status etag=\"e\"><title1>&e;</title1></status>"_ba
        << u"error: Entity 'e' not declared.*"_s;
    // The declared default "x" is not applied, so the required attribute is still missing.
    QTest::newRow("attribute default declared in the document type")
        << "<!DOCTYPE status [<!ATTLIST status etag CDATA \"x\">]><status/>"_ba << u"error: missing field `@etag`"_s;
    // The quoted name, the comment and the processing instruction each contain "]>". Looking for
    // the first "]>" would end the document type too early and leave its remains in front of the
    // root.
    QTest::newRow("document type holding brackets and markers passed over")
        << "<!DOCTYPE x SYSTEM \"a]>.dtd\" [<!-- ]> --><?pi ]>?><!ELEMENT status ANY>]>\n<status etag=\"e\"/>"_ba
        << u"etag=\"e\""_s;
    // The bracket is never closed, so the status that follows lies inside the document type and
    // must not be read as the root.
    QTest::newRow("document type not closed")
        << "<!DOCTYPE x [<!ENTITY e \"hello\"><status etag=\"e\"/>"_ba << u"error: *"_s;
    // White space between the actions does not break the list. The unreadable interval is left
    // out, while the rest of that action is kept.
    QTest::newRow("actions")
        << "<status etag=\"e\"><actions>\n  <action name=\"back\"/>\n  <action name=\"love\" url=\"/Love\" state=\"2\" type=\"toggle\" interval=\"soon\"/>\n</actions></status>"_ba
        << u"etag=\"e\" actions=[{name=\"back\"} {name=\"love\" url=\"/Love\" state=2 type=\"toggle\"}]"_s;
    // An actions element without any action gives an empty list, whereas a status without the
    // element shows no actions at all.
    QTest::newRow("actions without action")
        << "<status etag=\"e\"><actions><other/></actions></status>"_ba << u"etag=\"e\" actions=[]"_s;
    // A missing required attribute in a nested record fails the whole reply, not just that action.
    QTest::newRow("action without name") << "<status etag=\"e\"><actions><action url=\"/x\"/></actions></status>"_ba
                                         << u"error: missing field `@name`"_s;
    // A list has to be one unbroken run of elements. The x element ends the run, so the second
    // action counts as the field appearing again.
    QTest::newRow("action list in two runs")
        << "<status etag=\"e\"><actions><action name=\"a\"/><x/><action name=\"b\"/></actions></status>"_ba
        << u"error: duplicate field `action`"_s;
    // Unlike an element, a comment does not end the run.
    QTest::newRow("comments inside a list")
        << "<status etag=\"e\"><actions><action name=\"a\"/><!-- c --><action name=\"b\"/></actions></status>"_ba
        << u"etag=\"e\" actions=[{name=\"a\"} {name=\"b\"}]"_s;
    QTest::newRow("an attribute never fills an element field")
        << "<status etag=\"e\" actions=\"x y\" title1=\"T\"/>"_ba << u"etag=\"e\""_s;
    // The title1 inside x belongs to a skipped subtree. It neither fills the field nor counts
    // towards a duplicate, so the later title1 is accepted.
    QTest::newRow("undeclared subtrees skipped")
        << "<status etag=\"e\" extra=\"1\"><x a=\"1\"><title1>no</title1><y/>text</x>loose<title1>yes</title1></status>"_ba
        << u"etag=\"e\" title1=\"yes\""_s;
    QTest::newRow("mixed content")
        << "<status etag=\"e\"><title1>a<b/>c</title1></status>"_ba
        << u"error: cannot deserialize primitive type from mixed content, found unexpected tag <b>"_s;
    // The lenient reading of numbers covers bad text only, so a child element is still an error.
    // The message keeps the prefix n: that matching would drop.
    QTest::newRow("mixed content in a number")
        << "<status etag=\"e\"><volume>1<n:b/></volume></status>"_ba
        << u"error: cannot deserialize primitive type from mixed content, found unexpected tag <n:b>"_s;
    // The stray text is quoted in the message with its quotes and line feed escaped, and it
    // includes the white space before the root.
    QTest::newRow("text before the root")
        << "junk \"1\"\n<status etag=\"e\"/>"_ba
        << u"error: invalid type: string \"junk \\\"1\\\"\\n\", expected struct Status"_s;
    // A byte order mark, the declaration, comments, processing instructions, a document type and
    // white space may all stand before the root.
    QTest::newRow("prolog passed over")
        << "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- c --><?pi x?>\n<!DOCTYPE status>\n<status etag=\"e\"/>"_ba
        << u"etag=\"e\""_s;
    // Strict XML forbids a double dash inside a comment and an ending of three dashes, but both
    // are accepted here. Within CDATA the same characters are plain text and are kept.
    QTest::newRow("comments with double dashes")
        << "<!-- generated -- by player --><status etag=\"e\"><!-- a -- b ---><title1><![CDATA[<!-- x -- y -->]]></title1></status>"_ba
        << u"etag=\"e\" title1=\"<!-- x -- y -->\""_s;
    // Reading stops at the end of the root, so the malformed rest causes no error.
    QTest::newRow("nothing after the root is read") << "<status etag=\"e\"/><<junk & more"_ba << u"etag=\"e\""_s;
    QTest::newRow("empty reply") << QByteArray() << u"error: Premature end of document.*"_s;
    QTest::newRow("white space only") << " \n "_ba << u"error: Premature end of document.*"_s;
    QTest::newRow("ends inside the root")
        << "<status etag=\"e\"><title1>A</title1>"_ba << u"error: Premature end of document.*"_s;
    QTest::newRow("mismatched end tag") << "<status etag=\"e\"><title1>A</title2></status>"_ba << u"error: *"_s;
    // Version 1.1 adds U+0085 and U+2028 to the line ends. In an attribute the result is a space,
    // in an element a line feed. The first literal is split because "b" is a hex digit and would
    // join the escape.
    QTest::newRow("version 1.1 line ends") << "<?xml version=\"1.1\"?><status etag=\"a\xc2\x85"
                                              "b\"><title1>x\xe2\x80\xa8y</title1></status>"_ba
                                           << u"etag=\"a b\" title1=\"x\ny\""_s;
    QTest::newRow("version 2.0") << "<?xml version=\"2.0\"?><status etag=\"e\"/>"_ba << u"error: *"_s;
    // The declaration must begin with the version; the same two items in the other order are
    // refused.
    QTest::newRow("version not first") << "<?xml encoding=\"UTF-8\" version=\"1.0\"?><status etag=\"e\"/>"_ba
                                       << u"error: *"_s;
    // The declared encoding is ignored. Bytes C3 A9 give one "é", where ISO-8859-1 would give two
    // characters.
    QTest::newRow("always read as UTF-8")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><status etag=\"caf\xc3\xa9\"/>"_ba << u"etag=\"café\""_s;
    // White space after the declaration is dropped, but once text has begun its trailing space is
    // kept, hence "x " in the message.
    QTest::newRow("text after the declaration") << "<?xml version=\"1.0\"?>\n  x <status etag=\"e\"/>"_ba
                                                << u"error: invalid type: string \"x \", expected struct Status"_s;
    // The byte FF cannot occur in UTF-8. It becomes U+FFFD and the rest of the text is kept, so
    // one bad byte does not lose the reply.
    QTest::newRow("invalid UTF-8 replaced") << "<status etag=\"e\"><title1>a\xff"
                                               "b</title1></status>"_ba
                                            << u"etag=\"e\" title1=\"a\uFFFDb\""_s;
}

void TestRecords::status()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    // The result helper turns either outcome, a record or an error, into one text, so a single
    // comparison serves both.
    compareOutcome(dump::result(bluos::readStatus(document), dump::status), expected);
}

void TestRecords::syncStatus_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");

    // These are the four required attributes. Rows that test a missing one spell out their own tag
    // instead of using the base.
    const QByteArray base = "etag=\"1\" id=\"10.0.0.2:11000\" name=\"Den\" model=\"N130\"";
    const QString baseText = u"etag=\"1\" id=\"10.0.0.2:11000\" name=\"Den\" model=\"N130\""_s;
    QTest::newRow("required only") << "<SyncStatus " + base + "/>" << baseText;
    QTest::newRow("without model") << "<SyncStatus etag=\"1\" id=\"i\" name=\"n\"/>"_ba
                                   << u"error: missing field `@model`"_s;
    // Both etag and model are missing here, but only etag is reported.
    QTest::newRow("first missing is named")
        << "<SyncStatus id=\"i\" name=\"n\"/>"_ba << u"error: missing field `@etag`"_s;
    QTest::newRow("name element is not the name attribute")
        << "<SyncStatus etag=\"1\" id=\"i\" model=\"m\"><name>n</name></SyncStatus>"_ba
        << u"error: missing field `@name`"_s;
    // The dump places port between id and name, so the expected text is cut in front of " name"
    // and the port is put in the gap.
    QTest::newRow("port") << "<SyncStatus " + base + " port=\"11000\"/>"
                          << baseText.left(baseText.indexOf(u" name")) + u" port=11000"_s
            + baseText.mid(baseText.indexOf(u" name"));
    // 70000 is beyond the 16-bit limit of 65535, and "abc" and an empty value are no numbers, so
    // all three ports are absent. The slave is still listed, as an empty record.
    QTest::newRow("bad ports are absent") << "<SyncStatus " + base
            + " port=\"70000\"><master port=\"abc\">10.0.0.1</master><slave port=\"\"/></SyncStatus>"
                                          << baseText + u" master={text=\"10.0.0.1\"} slaves=[{}]"_s;
    QTest::newRow("lenient numbers") << "<SyncStatus " + base + " volume=\"-20\" db=\"-23.5\" schemaVersion=\" 35 \"/>"
                                     << baseText + u" volume=-20 db=-23.5 schemaVersion=35"_s;
    // A boolean is trimmed before it is compared, as numbers are.
    QTest::newRow("initialized true") << "<SyncStatus " + base + " initialized=\" true \"/>"
                                      << baseText + u" initialized=true"_s;
    QTest::newRow("initialized 0") << "<SyncStatus " + base + " initialized=\"0\"/>"
                                   << baseText + u" initialized=false"_s;
    // Booleans are strict where numbers in this record are lenient: an unknown word fails the
    // reply instead of leaving the field absent.
    QTest::newRow("initialized yes") << "<SyncStatus " + base + " initialized=\"yes\"/>"
                                     << u"error: invalid type: string \"yes\", expected a boolean"_s;
    QTest::newRow("initialized empty") << "<SyncStatus " + base + " initialized=\"\"/>"
                                       << u"error: invalid type: string \"\", expected a boolean"_s;
    QTest::newRow("initialized TRUE") << "<SyncStatus " + base + " initialized=\"TRUE\"/>"
                                      << u"error: invalid type: string \"TRUE\", expected a boolean"_s;
    QTest::newRow("three slaves") << "<SyncStatus " + base
            + ">\n <slave id=\"a\" port=\"11000\"/>\n <slave port=\"11010\"/>\n <slave id=\"c\"/>\n</SyncStatus>"
                                  << baseText + u" slaves=[{id=\"a\" port=11000} {port=11010} {id=\"c\"}]"_s;
    QTest::newRow("slaves split") << "<SyncStatus " + base
            + "><slave id=\"a\"/><master>m</master><slave id=\"b\"/></SyncStatus>"
                                  << u"error: duplicate field `slave`"_s;
    // It makes no difference whether the element in between is known, like master in the row
    // above, or unknown.
    QTest::newRow("slaves split by an unknown element")
        << "<SyncStatus " + base + "><slave id=\"a\"/><other/><slave id=\"b\"/></SyncStatus>"
        << u"error: duplicate field `slave`"_s;
    // "$text" is the name used for an element's own text. It is kept with its surrounding spaces
    // when there is something between them.
    QTest::newRow("master") << "<SyncStatus " + base + "><master port=\"11000\"> 10.0.0.1 </master></SyncStatus>"
                            << baseText + u" master={port=11000 text=\" 10.0.0.1 \"}"_s;
    QTest::newRow("master attribute is not the master element")
        << "<SyncStatus " + base + " master=\"10.0.0.1\" slave=\"a\"/>" << baseText;
    QTest::newRow("empty master") << "<SyncStatus " + base + "><master port=\"1\"/></SyncStatus>"
                                  << u"error: missing field `$text`"_s;
    // White space alone does not count as text here, unlike in title2 of a status, where a single
    // space is a value.
    QTest::newRow("white space master") << "<SyncStatus " + base + "><master>\n  </master></SyncStatus>"
                                        << u"error: missing field `$text`"_s;
    // A record may have child elements, so x is skipped rather than reported as mixed content. It
    // splits the text in two, and the second part counts as a repeat.
    QTest::newRow("master text in two runs")
        << "<SyncStatus " + base + "><master>a<x/>b</master></SyncStatus>" << u"error: duplicate field `$text`"_s;
    QTest::newRow("master reconnecting maybe")
        << "<SyncStatus " + base + "><master reconnecting=\"maybe\">m</master></SyncStatus>"
        << u"error: invalid type: string \"maybe\", expected a boolean"_s;
    // The space between the two options does not break the list. Each option carries only the
    // flags it was given, next to its required text.
    QTest::newRow("zone options") << "<SyncStatus " + base
            + "><zoneOptions multi=\"false\"><option zoneMaster=\"1\">left</option> <option "
              "canHaveCentre=\"true\">right</option></zoneOptions></SyncStatus>"
                                  << baseText
            + u" zoneOptions={multi=false options=[{zoneMaster=true text=\"left\"} {canHaveCentre=true text=\"right\"}]}"_s;
    QTest::newRow("option without text") << "<SyncStatus " + base + "><zoneOptions><option/></zoneOptions></SyncStatus>"
                                         << u"error: missing field `$text`"_s;
    // The message names the record that was expected, so it differs from the one for a status.
    QTest::newRow("text before the root")
        << "x<SyncStatus " + base + "/>" << u"error: invalid type: string \"x\", expected struct SyncStatus"_s;
    QTest::newRow("empty reply") << QByteArray() << u"error: Premature end of document.*"_s;
}

void TestRecords::syncStatus()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    compareOutcome(dump::result(bluos::readSyncStatus(document), dump::syncStatus), expected);
}

void TestRecords::queue_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");

    // The song list is shown even when there are none, in contrast to actions and slaves, which
    // are absent without their elements.
    QTest::newRow("empty page") << "<playlist length=\"0\" id=\"7\"/>"_ba << u"length=0 id=7 song=[]"_s;
    // The length is not checked against the songs received: 25 is reported with three songs
    // present. They keep the order of the reply and are not sorted by id.
    QTest::newRow("more songs than length")
        << "<playlist length=\"25\">\n  <song id=\"5\"/>\n  <song id=\"3\"/>\n  <song id=\"9\"/>\n</playlist>"_ba
        << u"length=25 song=[{id=5} {id=3} {id=9}]"_s;
    QTest::newRow("one song") << song("<title>A</title>", "id=\"3\" service=\"S\"")
                              << u"length=1 song=[{id=3 service=\"S\" title=\"A\"}]"_s;
    // For a song, title has to be an element and service an attribute. Each is ignored in the
    // other form, and so is the title nested in extra.
    QTest::newRow("title attribute and service element skipped")
        << song("<service>S</service><extra><title>no</title></extra>", "id=\"1\" title=\"T\" x=\"y\"")
        << u"length=1 song=[{id=1}]"_s;
    // Track, disc number and date are texts, so the zero of "03" and the slash of "1/2" survive.
    QTest::newRow("texts stay texts") << song("<track>03</track><discno>1/2</discno><date>1959-08-17</date>")
                                      << u"length=1 song=[{id=1 track=\"03\" discno=\"1/2\" date=\"1959-08-17\"}]"_s;
    QTest::newRow("time") << song("<time>245</time>") << u"length=1 song=[{id=1 time=245}]"_s;
    QTest::newRow("time with spaces") << song("<time>\n 245\t</time>") << u"length=1 song=[{id=1 time=245}]"_s;
    // Numbers in the queue are strict, unlike those in a status: text that is no number fails the
    // whole reply. An empty and a self-closed element behave alike.
    QTest::newRow("time empty") << song("<time></time>") << u"error: invalid type: string \"\", expected u32"_s;
    QTest::newRow("time self-closed") << song("<time/>") << u"error: invalid type: string \"\", expected u32"_s;
    QTest::newRow("time minutes") << song("<time>4:05</time>")
                                  << u"error: invalid type: string \"4:05\", expected u32"_s;
    QTest::newRow("time negative") << song("<time>-1</time>") << u"error: invalid type: string \"-1\", expected u32"_s;
    QTest::newRow("time decimal") << song("<time>4.0</time>") << u"error: invalid type: string \"4.0\", expected u32"_s;
    QTest::newRow("time hexadecimal") << song("<time>0x10</time>")
                                      << u"error: invalid type: string \"0x10\", expected u32"_s;
    // This is one more than 4294967295, the largest 32-bit unsigned value. It is refused, not
    // wrapped to 0.
    QTest::newRow("time overflow") << song("<time>4294967296</time>")
                                   << u"error: invalid type: string \"4294967296\", expected u32"_s;
    // Outer spaces are trimmed only for parsing. The message quotes the value as it was received,
    // and the gap inside is what makes it fail.
    QTest::newRow("time raw value quoted")
        << song("<time> 4 2 </time>") << u"error: invalid type: string \" 4 2 \", expected u32"_s;
    // Trimming, a plus and leading zeros are all accepted, so " +007 " is 7.
    QTest::newRow("length with plus and leading zeros") << "<playlist length=\" +007 \"/>"_ba << u"length=7 song=[]"_s;
    // 255 is the largest value of the 8-bit fields; the row with 256 below shows the first one
    // refused.
    QTest::newRow("shuffle and repeat") << "<playlist length=\"2\" shuffle=\"1\" repeat=\"2\" modified=\"255\"/>"_ba
                                        << u"length=2 shuffle=1 repeat=2 modified=255 song=[]"_s;
    QTest::newRow("shuffle true") << "<playlist length=\"2\" shuffle=\"true\"/>"_ba
                                  << u"error: invalid type: string \"true\", expected u8"_s;
    QTest::newRow("modified 256") << "<playlist length=\"2\" modified=\"256\"/>"_ba
                                  << u"error: invalid type: string \"256\", expected u8"_s;
    // Optional means that the attribute may be left out. Once it is present it has to hold a
    // number.
    QTest::newRow("empty optional id") << "<playlist length=\"2\" id=\"\"/>"_ba
                                       << u"error: invalid type: string \"\", expected u32"_s;
    QTest::newRow("ampersand entity") << song("<title>A &amp; B</title>")
                                      << u"length=1 song=[{id=1 title=\"A & B\"}]"_s;
    QTest::newRow("CDATA") << song("<title><![CDATA[A & B]]></title>") << u"length=1 song=[{id=1 title=\"A & B\"}]"_s;
    // One bad song fails the page, and the good song before it is not returned.
    QTest::newRow("song without id")
        << "<playlist length=\"2\"><song id=\"1\"/><song><title>T</title></song></playlist>"_ba
        << u"error: missing field `@id`"_s;
    QTest::newRow("without length") << "<playlist id=\"1\"><song id=\"1\"/></playlist>"_ba
                                    << u"error: missing field `@length`"_s;
    QTest::newRow("two titles") << song("<title>A</title><title>B</title>") << u"error: duplicate field `title`"_s;
    // This is refused by the XML reader itself, before fields are matched, which is why the
    // wording differs from "duplicate field".
    QTest::newRow("attribute twice in one tag")
        << "<playlist length=\"1\" length=\"2\"/>"_ba << u"error: Attribute 'length' redefined.*"_s;
    QTest::newRow("songs resumed after another element")
        << "<playlist length=\"3\"><song id=\"1\"/><note/><song id=\"2\"/></playlist>"_ba
        << u"error: duplicate field `song`"_s;
    // Loose text between songs ends the run just as an element does, whereas white space does not.
    QTest::newRow("songs resumed after text")
        << "<playlist length=\"3\"><song id=\"1\"/>text<song id=\"2\"/></playlist>"_ba
        << u"error: duplicate field `song`"_s;
    // Other elements ahead of the first song do no harm, since the run has not started yet.
    QTest::newRow("other element before the songs")
        << "<playlist length=\"3\"><note/><song id=\"1\"/><song id=\"2\"/></playlist>"_ba
        << u"length=3 song=[{id=1} {id=2}]"_s;
    QTest::newRow("songs as an attribute are not songs")
        << "<playlist length=\"1\" song=\"a b\"/>"_ba << u"length=1 song=[]"_s;
    QTest::newRow("mixed content in a title")
        << song("<title>A<i>B</i></title>")
        << u"error: cannot deserialize primitive type from mixed content, found unexpected tag <i>"_s;
    QTest::newRow("undefined entity in an attribute")
        << "<playlist length=\"1\" name=\"&nbsp;\"/>"_ba << u"error: Entity 'nbsp' not declared.*"_s;
}

void TestRecords::queue()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    compareOutcome(dump::result(bluos::readQueue(document), dump::queue), expected);
}

void TestRecords::presets_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");

    // A missing prid is accepted, and the list is shown although it is empty.
    QTest::newRow("empty") << "<presets/>"_ba << u"preset=[]"_s;
    QTest::newRow("one preset") << "<presets prid=\"3\"><preset id=\"1\" name=\"A\" url=\"U\"/></presets>"_ba
                                << u"prid=3 preset=[{id=1 name=\"A\" url=\"U\"}]"_s;
    QTest::newRow("id with spaces") << "<presets><preset id=\" 2 \"/></presets>"_ba << u"preset=[{id=2}]"_s;
    // Preset ids are strict numbers as in the queue, so a bad one is an error and not an absent
    // field.
    QTest::newRow("id not a number") << "<presets><preset id=\"x\"/></presets>"_ba
                                     << u"error: invalid type: string \"x\", expected u32"_s;
    QTest::newRow("empty id") << "<presets><preset id=\"\"/></presets>"_ba
                              << u"error: invalid type: string \"\", expected u32"_s;
    QTest::newRow("without id") << "<presets><preset id=\"1\"/><preset name=\"B\"/></presets>"_ba
                                << u"error: missing field `@id`"_s;
    // The field is unsigned, so a minus is refused even though -3 is a whole number.
    QTest::newRow("signed prid") << "<presets prid=\"-3\"/>"_ba
                                 << u"error: invalid type: string \"-3\", expected u32"_s;
    QTest::newRow("query in url") << "<presets><preset id=\"1\" url=\"/Play?a=1&amp;b=2\"/></presets>"_ba
                                  << u"preset=[{id=1 url=\"/Play?a=1&b=2\"}]"_s;
    // An empty name attribute is kept as empty text, while the second preset has none at all. Two
    // presets may share an id, because ids are not compared with each other.
    QTest::newRow("name element skipped, empty name kept")
        << "<presets><preset id=\"1\" name=\"\" extra=\"e\"><name>N</name></preset><preset id=\"1\"/></presets>"_ba
        << u"preset=[{id=1 name=\"\"} {id=1}]"_s;
    QTest::newRow("two runs") << "<presets><preset id=\"1\"/><x/><preset id=\"2\"/></presets>"_ba
                              << u"error: duplicate field `preset`"_s;
}

void TestRecords::presets()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    compareOutcome(dump::result(bluos::readPresets(document), dump::presets), expected);
}

void TestRecords::configuration_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << "<configuration attr=\"x\"><other/></configuration>"_ba << u"item=[]"_s;
    QTest::newRow("sources") << "<configuration><item id=\"sources\" URI=\"/ui/Sources\"/></configuration>"_ba
                             << u"item=[{id=\"sources\" uri=\"/ui/Sources\"}]"_s;
    // An empty value satisfies a required attribute; only its absence is an error. The dump writes
    // uri for the attribute URI.
    QTest::newRow("empty texts accepted")
        << "<configuration><item id=\"\" URI=\"\" resultType=\"\"><child/></item></configuration>"_ba
        << u"item=[{id=\"\" uri=\"\" resultType=\"\"}]"_s;
    // Both required attributes are missing, and the id is the one reported.
    QTest::newRow("neither id nor URI") << "<configuration><item/></configuration>"_ba
                                        << u"error: missing field `@id`"_s;
    // Attribute names are matched by letter case, so uri does not fill URI.
    QTest::newRow("uri in lower case") << "<configuration><item id=\"a\" uri=\"/ui/A\"/></configuration>"_ba
                                       << u"error: missing field `@URI`"_s;
    QTest::newRow("two runs")
        << "<configuration><item id=\"a\" URI=\"/a\"/><x/><item id=\"b\" URI=\"/b\"/></configuration>"_ba
        << u"error: duplicate field `item`"_s;
}

void TestRecords::configuration()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    compareOutcome(dump::result(bluos::readConfiguration(document), dump::configuration), expected);
}

void TestRecords::fixtures_data()
{
    // Here the first column is a file name, not a reply. The start of that name selects the reader
    // in fixtures().
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    // The empty sleep shows up as an empty text, since its element is present in the file.
    QTest::newRow("status")
        << u"status.xml"_s
        << u"etag=\"4e266c9fbfba6d13d1a4d6ff4bd2e1e6\" state=\"play\" volume=23 db=-32.5 mute=0 shuffle=0 "
           "repeat=2 secs=120 totlen=562 canSeek=1 title1=\"So What\" title2=\"Miles Davis\" "
           "title3=\"Kind of Blue\" artist=\"Miles Davis\" album=\"Kind of Blue\" "
           "image=\"/Artwork?service=Deezer&songid=Deezer%3A12345\" service=\"Deezer\" "
           "serviceName=\"Deezer\" serviceIcon=\"/Sources/images/DeezerIcon.png\" "
           "streamFormat=\"FLAC 44100/16/2\" quality=\"cd\" fn=\"Deezer:12345\" song=3 cursor=41 "
           "pid=87 prid=2 sid=6 indexing=0 sleep=\"\" syncStat=\"43\" actions=[{name=\"back\"} "
           "{name=\"skip\" url=\"/Action?service=Deezer&skip=JTJGc3RhdGlvbg\"} {name=\"love\" "
           "url=\"/Action?service=Deezer&love=123\" state=0 type=\"toggle\"}]"_s;
    // The db value is -28.4 held in single precision, which prints as -28.3999996 with nine
    // significant digits.
    QTest::newRow("leader")
        << u"syncstatus.xml"_s
        << u"etag=\"22\" id=\"192.168.1.20:11000\" port=11000 name=\"Living Room\" model=\"N130\" "
           "modelName=\"NODE\" brand=\"Bluesound\" class=\"streamer\" icon=\"/images/players/N125_nt.png\" "
           "mac=\"90:56:82:9F:01:2A\" version=\"4.2.10\" volume=19 db=-28.3999996 schemaVersion=34 "
           "initialized=true slaves=[{id=\"192.168.1.21\" port=11000} {id=\"192.168.1.22\" port=11000}] "
           "zoneOptions={multi=true options=[{canHaveCentre=false zoneMaster=true text=\"left\"} "
           "{text=\"right\"}]}"_s;
    // The port appears only within master: the follower's own port attribute is absent, and the
    // two are separate fields.
    QTest::newRow("follower") << u"syncstatus-follower.xml"_s
                              << u"etag=\"7\" id=\"192.168.1.21:11000\" name=\"Kitchen\" model=\"P230\" "
                                 "modelName=\"PULSE FLEX 2i\" brand=\"Bluesound\" volume=-1 db=-100 schemaVersion=35 "
                                 "initialized=true master={port=11000 reconnecting=false text=\"192.168.1.20\"}"_s;
    QTest::newRow("queue")
        << u"queue.xml"_s
        << u"length=25 id=1441 modified=0 song=[{id=0 service=\"Tidal\" title=\"Blue in Green\" "
           "art=\"Miles Davis\" alb=\"Kind of Blue (Legacy Edition)\" track=\"3\" discno=\"1\" "
           "date=\"1959\" time=337 quality=\"cd\" image=\"/Artwork?service=Tidal&songid=Tidal%3A58990\" "
           "fn=\"Tidal:58990\"} {id=1 service=\"LocalMusic\" title=\"Rock & Roll\" art=\"Led Zeppelin\" "
           "alb=\"Led Zeppelin IV\" time=220 quality=\"hd\" "
           "fn=\"/var/mnt/NAS-music/Led Zeppelin/IV/02 Rock and Roll.flac\"} {id=2 title=\"Untitled\"}]"_s;
    QTest::newRow("presets") << u"presets.xml"_s
                             << u"prid=4 preset=[{id=1 name=\"Radio Paradise\" url=\"RadioParadise:/0:4\" "
                                "image=\"/Sources/images/RadioParadiseIcon.png\"} {id=2 name=\"Jazz & Blues\" "
                                "url=\"TuneIn:s12345?foo=1&bar=2\"}]"_s;
    QTest::newRow("configuration")
        << u"configuration.xml"_s
        << u"item=[{id=\"home\" uri=\"/ui/Home\" resultType=\"screen\"} {id=\"sources\" "
           "uri=\"/ui/Sources\"} {id=\"search\" uri=\"/ui/Search?playnow=1\" resultType=\"screen\"}]"_s;
}

void TestRecords::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QByteArray document = fixture(file);
    QString actual;
    // The test is on the start of the name, so "syncstatus.xml" does not match "status" and both
    // sync files share one branch. A name that fits none of the prefixes goes to the configuration
    // reader, so a new kind of file needs a branch of its own.
    if (file.startsWith(u"status"))
        actual = dump::result(bluos::readStatus(document), dump::status);
    else if (file.startsWith(u"syncstatus"))
        actual = dump::result(bluos::readSyncStatus(document), dump::syncStatus);
    else if (file.startsWith(u"queue"))
        actual = dump::result(bluos::readQueue(document), dump::queue);
    else if (file.startsWith(u"presets"))
        actual = dump::result(bluos::readPresets(document), dump::presets);
    else
        actual = dump::result(bluos::readConfiguration(document), dump::configuration);
    // The comparison is exact, so a star at the end of an expected text has no special meaning in
    // this test.
    QCOMPARE(actual, expected);
}

void TestRecords::nestingLimit()
{
    using namespace bluos::documents;
    // The description refers to itself: the field needs the address of spec, and spec needs the
    // array. The array is therefore made blank first and filled in once both exist.
    FieldSpec fields[1]{};
    const RecordSpec spec{"Node", fields};
    // The last entry supplies the object for the next level. It hands back the same scratch each
    // time, so depth costs no storage. The field is optional because the innermost node holds no
    // other.
    fields[0] = {"node", ValueKind::Record, Presence::Optional,
                 &spec,  nullptr,           [](void *) -> void * { return &scratch; }};

    // The root counts as a level: a depth of 2 gives one node inside another.
    auto nested = [](int depth) {
        QByteArray text;
        for (int i = 0; i < depth; ++i)
            text += "<node>";
        for (int i = 0; i < depth; ++i)
            text += "</node>";
        return text;
    };
    Node node;
    // No error is expected at exactly the limit; the next call goes one level deeper, and that is
    // the first depth refused.
    QCOMPARE(readInto(spec, &node, nested(recursionLimit)), std::nullopt);
    const auto error = readInto(spec, &node, nested(recursionLimit + 1));
    // This check has to come before the message is read. It leaves the test when there is no
    // error, so an empty optional is not dereferenced.
    QVERIFY(error);
    QCOMPARE(error->message, u"XML is too deeply nested, recursion limit of 128 exceeded"_s);
}

void TestRecords::statusLookups_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sleep");

    // "-" stands for absent.
    QTest::newRow("song 0") << "<s etag=\"e\"><song>0</song><title1>A</title1><title2>B</title2></s>"_ba << u"song"_s
                            << u"0"_s << u"-"_s;
    // The lookup is by exact letter case: "Song" finds nothing although song is present.
    QTest::newRow("Song capitalised") << "<s etag=\"e\"><song>4</song></s>"_ba << u"Song"_s << u"-"_s << u"-"_s;
    // An empty element is found and gives an empty text, not "-". The sleep text " 15 " is trimmed
    // and read as 15 minutes.
    QTest::newRow("empty text field is empty, not absent")
        << "<s etag=\"e\"><streamUrl></streamUrl><sleep> 15 </sleep><title1>A</title1><artist></artist><title2>B</title2></s>"_ba
        << u"streamUrl"_s << u""_s << u"15"_s;
    // The whole text must be a number; the leading 15 of "15 min" is not picked out.
    QTest::newRow("sleep with a unit")
        << "<s etag=\"e\"><state>pause</state><sleep>15 min</sleep><title1>A</title1><artist>C</artist><title2>B</title2></s>"_ba
        << u"state"_s << u"pause"_s << u"-"_s;
    // A number field such as pid comes back as text. A negative sleep counts as absent.
    QTest::newRow("negative sleep")
        << "<s etag=\"e\"><pid>87</pid><sleep>-1</sleep><title1>A</title1><artist>A</artist></s>"_ba << u"pid"_s
        << u"87"_s << u"-"_s;
    // The reply does hold a volume, but the lookup does not offer that name, so the result is
    // absent.
    QTest::newRow("unknown name, sleep with a plus")
        << "<s etag=\"e\"><title1></title1><volume>3</volume><sleep>+90</sleep></s>"_ba << u"volume"_s << u"-"_s
        << u"90"_s;
    // The lookup returns the text with its spaces, unlike sleep, which is trimmed to read its
    // number. Without a sleep element the minutes are absent.
    QTest::newRow("service type and input")
        << "<s etag=\"e\"><serviceType>CloudService</serviceType><inputId> hdmi </inputId><sid>5</sid><prid>0</prid></s>"_ba
        << u"inputId"_s << u" hdmi "_s << u"-"_s;
}

void TestRecords::statusLookups()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QString, sleep);
    const auto status = bluos::readStatus(document);
    // The lookups below dereference the status, so a reply that fails to read has to end the test
    // here.
    QVERIFY(status);
    // Only an absent value becomes "-"; an empty text stays empty, which keeps the two apart in
    // the comparison.
    auto text = [](const std::optional<QString> &value) { return value.value_or(u"-"_s); };
    QCOMPARE(text(bluos::statusField(*status, name)), field);
    const auto minutes = bluos::sleepMinutes(*status);
    QCOMPARE(minutes ? QString::number(*minutes) : u"-"_s, sleep);
}

// The generated main needs no display. The moc file is included below it because the class with
// Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
