// The tolerant markup tokenizer and the text functions around it.
#include "bluos/documents/markup.h"

#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;
using bluos::markup::Token;
using bluos::markup::Tokenizer;

namespace {

// Every token of a text, one word each: text[...] <name attrs/> </name> !--...-- cdata[...] decl error[...]
QString tokens(const QString &text, Tokenizer::Dialect dialect)
{
    Tokenizer tokenizer(text, dialect);
    QStringList out;
    // The bound turns a tokenizer that never reaches End or Error into the result "no end", which
    // fails the comparison instead of hanging the test.
    for (int guard = 0; guard < 1000; ++guard) {
        const Token token = tokenizer.next();
        switch (token.kind) {
        case Token::Kind::Text:
            out << u"text[%1]"_s.arg(token.text);
            break;
        case Token::Kind::OpenTag:
            // The attributes are shown as the tokenizer hands them out, undecoded and only
            // trimmed, so the tables also pin down where a tag's text begins and ends.
            out << u"<%1%2%3>"_s.arg(
                token.name, token.text.trimmed().isEmpty() ? QString() : u" "_s + token.text.trimmed().toString(),
                token.selfClosing ? u"/"_s : QString());
            break;
        case Token::Kind::CloseTag:
            out << u"</%1>"_s.arg(token.name);
            break;
        case Token::Kind::Comment:
            out << u"!--%1--"_s.arg(token.text);
            break;
        case Token::Kind::CData:
            out << u"cdata[%1]"_s.arg(token.text);
            break;
        case Token::Kind::Declaration:
            out << u"decl"_s;
            break;
        // An error is the last word of the result; what follows one is checked in nestingLimit().
        case Token::Kind::Error:
            out << u"error[%1]"_s.arg(token.text);
            return out.join(u' ');
        case Token::Kind::End:
            return out.join(u' ');
        }
    }
    return u"no end"_s;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once for every row
// added there. parseAttributes() has no such partner and runs once.
class TestMarkup : public QObject {
    Q_OBJECT

private slots:
    void decodeEntity_data();
    void decodeEntity();
    void decodeEntities_data();
    void decodeEntities();
    void xmlAttributeValue_data();
    void xmlAttributeValue();
    void markupText_data();
    void markupText();
    void parseAttributes();
    void tokenizer_data();
    void tokenizer();
    void nestingLimit_data();
    void nestingLimit();
};

// The name is what stands between & and ;. One that cannot be decoded comes back with both put
// round it again, so the caller can insert the result either way.
void TestMarkup::decodeEntity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("hex lower x") << u"#x41"_s << u"A"_s;
    QTest::newRow("hex upper X") << u"#X41"_s << u"A"_s;
    QTest::newRow("decimal") << u"#65"_s << u"A"_s;
    // One plus before the digits is accepted here, in decimal and in hex; a second one makes the
    // reference undecodable.
    QTest::newRow("decimal with plus") << u"#+65"_s << u"A"_s;
    QTest::newRow("hex with plus") << u"#x+41"_s << u"A"_s;
    QTest::newRow("hex digits in lower case") << u"#x6a"_s << u"j"_s;
    QTest::newRow("two pluses") << u"#++65"_s << u"&#++65;"_s;
    // Known to this function, although decodeEntities() leaves &apos; as written.
    QTest::newRow("apostrophe by name") << u"apos"_s << u"'"_s;
    // Beyond U+FFFF, so the result is a surrogate pair, two QChars long.
    QTest::newRow("astral") << u"#x1F3B5"_s << u"\U0001F3B5"_s;
    // The expected text is one NUL character, not an empty string. xmlAttributeValue() refuses the
    // same reference.
    QTest::newRow("zero") << u"#0"_s << QString(QChar(0));
    QTest::newRow("hash alone") << u"#"_s << u"&#;"_s;
    QTest::newRow("x alone") << u"#x"_s << u"&#x;"_s;
    // 1114112 is 0x110000, one past the last code point, 0x10FFFF.
    QTest::newRow("beyond Unicode") << u"#1114112"_s << u"&#1114112;"_s;
    // A surrogate is no character by itself, so the reference stays as written.
    QTest::newRow("surrogate") << u"#xD800"_s << u"&#xD800;"_s;
    QTest::newRow("capitals") << u"AMP"_s << u"&AMP;"_s;
    QTest::newRow("other name") << u"copy"_s << u"&copy;"_s;
}

void TestMarkup::decodeEntity()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(bluos::markup::decodeEntity(name), text);
}

void TestMarkup::decodeEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("no ampersand") << u"plain text"_s << u"plain text"_s;
    // The non-breaking space keeps its own character, U+00A0; it is not turned into a plain space
    // here.
    QTest::newRow("the five names") << u"&amp;&quot;&lt;&gt;&nbsp;"_s << u"&\"<>\u00A0"_s;
    QTest::newRow("numbers") << u"&#x41;&#X42;&#67;"_s << u"ABC"_s;
    // Every one of these fails for its own reason: a name outside the five, capitals, an unknown
    // name, a missing semicolon, a surrogate and a plus sign.
    QTest::newRow("left as written") << u"&apos; &AMP; &copy; &#65 &#xD800; &#+65;"_s
                                     << u"&apos; &AMP; &copy; &#65 &#xD800; &#+65;"_s;
    // Decoding is a single pass: the & produced from the first reference is not read again
    // together with the "amp;" that follows it.
    QTest::newRow("doubly escaped decodes once") << u"&amp;amp;"_s << u"&amp;"_s;
    QTest::newRow("stray ampersand") << u"Rock & Roll &"_s << u"Rock & Roll &"_s;
    QTest::newRow("a plus breaks a numeric reference") << u"&#x+41;"_s << u"&#x+41;"_s;
}

void TestMarkup::decodeEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(bluos::markup::decodeEntities(text), decoded);
}

// This function is strict where decodeEntities() is lenient: a single bad reference or stray
// ampersand gives no value at all, rather than text with the reference left in it.
void TestMarkup::xmlAttributeValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unescaped"); // "-" for none

    QTest::newRow("predefined and numeric") << u"a&amp;b&apos;&#x41;&#66;"_s << u"a&b'AB"_s;
    // XML predefines only amp, lt, gt, quot and apos; nbsp belongs to HTML.
    QTest::newRow("unknown entity") << u"a&nbsp;b"_s << u"-"_s;
    QTest::newRow("stray ampersand") << u"a & b"_s << u"-"_s;
    QTest::newRow("no semicolon") << u"a&amp"_s << u"-"_s;
    QTest::newRow("NUL") << u"&#0;"_s << u"-"_s;
    // XML allows only a lower-case x in a hexadecimal reference.
    QTest::newRow("upper X") << u"&#X41;"_s << u"-"_s;
    // The tab comes out as a space, as XML normalises white space in attribute values, while the
    // stretches between references must arrive whole.
    QTest::newRow("references between long runs") << u"abcdefghij&amp;klmnopqrstuvwxyz&#65;0123456789\t&lt;&gt;z"_s
                                                  << u"abcdefghij&klmnopqrstuvwxyzA0123456789 <>z"_s;
}

void TestMarkup::xmlAttributeValue()
{
    QFETCH(QString, text);
    QFETCH(QString, unescaped);
    // "-" stands for no value, so no row may expect a real value of "-".
    QCOMPARE(bluos::markup::xmlAttributeValue(text).value_or(u"-"_s), unescaped);
}

void TestMarkup::markupText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("visible");

    // Tags separate words, so "404" and "Not" do not run together, and the non-breaking space
    // counts as ordinary white space. Runs of it shrink to one space and the ends are trimmed.
    QTest::newRow("error page") << u"<html><body><h1>404</h1><p>Not&nbsp;found &amp; gone</p>\n</body></html>"_s
                                << u"404 Not found & gone"_s;
    QTest::newRow("plain") << u"  service   unavailable \n"_s << u"service unavailable"_s;
    // The text before the open tag is kept, and the unfinished tag adds nothing.
    QTest::newRow("unclosed tag") << u"Busy <b"_s << u"Busy"_s;
}

void TestMarkup::markupText()
{
    QFETCH(QString, text);
    QFETCH(QString, visible);
    QCOMPARE(bluos::markup::markupText(text), visible);
}

void TestMarkup::parseAttributes()
{
    const auto attributes =
        bluos::markup::parseAttributes(u" NAME=\"a &amp; b\" checked value=plain word  other='x>y' "_s);
    // Names are lower-cased and references in values decoded. An attribute without a value is
    // present with an empty string, and a quoted > does not end the value.
    const QMap<QString, QString> expected{
        {u"name"_s, u"a & b"_s}, {u"checked"_s, QString()}, {u"value"_s, u"plain"_s},
        {u"word"_s, QString()},  {u"other"_s, u"x>y"_s},
    };
    QCOMPARE(attributes, expected);
    // Both names become "a", and the later value replaces the earlier one.
    QCOMPARE(bluos::markup::parseAttributes(u"a=1 A=2"_s), (QMap<QString, QString>{{u"a"_s, u"2"_s}}));
    // A quote that is never closed takes the rest of the text as its value.
    QCOMPARE(bluos::markup::parseAttributes(u"title=\"unclosed"_s),
             (QMap<QString, QString>{{u"title"_s, u"unclosed"_s}}));
}

void TestMarkup::tokenizer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("expected");

    // HTML names are lower-cased while the attribute text keeps its case, and start tags need no
    // end tag. The document type comes out as an ordinary start tag here, but as a declaration in
    // XML.
    QTest::newRow("html form")
        << u"<!DOCTYPE html><FORM Action=\"/save\"><Input type=text name=ssid/><br></form>"_s << false
        << u"<!doctype html> <form Action=\"/save\"> <input type=text name=ssid/> <br> </form>"_s;
    // Extra slashes do not stop <//b/> from being an end tag, and a space after < still gives a
    // tag, not text.
    QTest::newRow("html slashes and text") << u"a<//b/>c< /x>"_s << false << u"text[a] </b> text[c] < /x>"_s;
    // Neither the < in the condition nor the quoted </div> becomes a token. The end of the script
    // is found whatever its case and with a space before the >.
    QTest::newRow("html script body jumped") << u"<script>if (a<b) { x = '</div>'; }</SCRIPT ><p>t</p>"_s << false
                                             << u"<script> </script> <p> text[t] </p>"_s;
    QTest::newRow("html script never closed") << u"<script>var a = 1 < 2;"_s << false << u"<script>"_s;
    // In HTML the first > ends the tag even between quotes, so y"> falls into the text. The XML
    // document row below keeps a="1>2" whole.
    QTest::newRow("html quoted > ends the tag")
        << u"<a title=\"x>y\">z</a>"_s << false << u"<a title=\"x> text[y\">z] </a>"_s;
    QTest::newRow("html comment") << u"<!-- <form> -->x"_s << false << u"!-- <form> -- text[x]"_s;
    QTest::newRow("html unclosed comment ends the text") << u"a<!-- b <form>"_s << false << u"text[a]"_s;
    // HTML hands out a tag cut off by the end of the text, where XML reports an error.
    QTest::newRow("html unclosed tag") << u"<p>x<input name=\"a\""_s << false << u"<p> text[x] <input name=\"a\">"_s;

    // The document type is one declaration although its bracketed part contains a > of its own.
    QTest::newRow("xml document")
        << u"<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY e \"x\">]><screen a=\"1>2\"><![CDATA[<raw>]]><item/><!--c--></screen >"_s
        << true << u"decl decl <screen a=\"1>2\"> cdata[<raw>] <item/> !--c-- </screen>"_s;
    QTest::newRow("xml case kept") << u"<List><Item/></List>"_s << true << u"<List> <Item/> </List>"_s;
    QTest::newRow("xml mismatched end tag")
        << u"<a><b></a>"_s << true << u"<a> <b> error[the end tag </a> does not match <b>]"_s;
    QTest::newRow("xml stray end tag") << u"<a/></b>"_s << true << u"<a/> error[the end tag </b> closes nothing]"_s;
    QTest::newRow("xml ends inside an element")
        << u"<a><b/>"_s << true << u"<a> <b/> error[the text ends inside <a>]"_s;
    // The > lies inside an open quote, so it does not close the tag.
    QTest::newRow("xml unclosed tag") << u"<a x=\"1>"_s << true << u"error[a tag is not closed]"_s;
    QTest::newRow("xml unclosed comment") << u"<a><!-- x"_s << true << u"<a> error[a comment is not closed]"_s;
    QTest::newRow("xml unclosed CDATA") << u"<a><![CDATA[x"_s << true << u"<a> error[a CDATA section is not closed]"_s;
    // The tokenizer leaves decoding to its caller; even a name XML does not know passes without an
    // error.
    QTest::newRow("xml references stay in text")
        << u"<a>x &amp; &nbsp;</a>"_s << true << u"<a> text[x &amp; &nbsp;] </a>"_s;
}

void TestMarkup::tokenizer()
{
    QFETCH(QString, text);
    QFETCH(bool, xml);
    QFETCH(QString, expected);
    QCOMPARE(tokens(text, xml ? Tokenizer::Dialect::Xml : Tokenizer::Dialect::Html), expected);
}

void TestMarkup::nestingLimit_data()
{
    QTest::addColumn<int>("depth"); // elements open at the innermost point
    QTest::addColumn<bool>("innermostEmpty"); // the innermost one written <e/>
    QTest::addColumn<bool>("xml");
    QTest::addColumn<bool>("tooDeep");

    QTest::newRow("64 open") << 64 << false << true << false;
    QTest::newRow("64th self-closing") << 64 << true << true << false;
    QTest::newRow("65th start tag") << 65 << false << true << true;
    QTest::newRow("65th self-closing") << 65 << true << true << true;
    QTest::newRow("html has no limit") << 200 << false << false << false;
}

void TestMarkup::nestingLimit()
{
    QFETCH(int, depth);
    QFETCH(bool, innermostEmpty);
    QFETCH(bool, xml);
    QFETCH(bool, tooDeep);

    QString text;
    // Wraps the innermost x in depth - 1 elements, so that depth elements are nested in all. A
    // depth of 3 gives <e1><e2><x></x></e2></e1>.
    for (int i = 1; i < depth; ++i)
        text += u"<e%1>"_s.arg(i);
    text += innermostEmpty ? u"<x/>"_s : u"<x></x>"_s;
    // The end tags run backwards, since XML demands that each one matches the innermost open
    // element.
    for (int i = depth - 1; i >= 1; --i)
        text += u"</e%1>"_s.arg(i);

    Tokenizer tokenizer(text, xml ? Tokenizer::Dialect::Xml : Tokenizer::Dialect::Html);
    int opened = 0;
    int closed = 0;
    qsizetype deepest = 0;
    Token token;
    for (token = tokenizer.next(); token.kind != Token::Kind::End && token.kind != Token::Kind::Error;
         token = tokenizer.next()) {
        // A self-closing tag counts as opened but brings no closing token, hence the one fewer
        // expected below.
        opened += token.kind == Token::Kind::OpenTag;
        closed += token.kind == Token::Kind::CloseTag;
        deepest = qMax(deepest, tokenizer.openElements().size());
    }
    QCOMPARE(tokenizer.tooDeep(), tooDeep);
    if (tooDeep) {
        QCOMPARE(token.kind, Token::Kind::Error);
        QCOMPARE(token.text, u"elements nested more than 64 deep"_s);
        // Nothing past the limit was handed out.
        QCOMPARE(opened, 64);
        // All start tags come before the first end tag, so the error arrives before anything is
        // closed.
        QCOMPARE(closed, 0);
        QCOMPARE(tokenizer.next().kind, Token::Kind::End);
    } else {
        QCOMPARE(token.kind, Token::Kind::End);
        QCOMPARE(opened, depth);
        QCOMPARE(closed, depth - (innermostEmpty ? 1 : 0));
        // A self-closing element never enters openElements(): with 64 levels and <x/> innermost,
        // the deepest count is 63. The count is compared for XML only.
        if (xml)
            QCOMPARE(deepest, qsizetype(innermostEmpty ? depth - 1 : depth));
    }
}

QTEST_GUILESS_MAIN(TestMarkup)
#include "tst_markup.moc"
