// A small tolerant pull tokenizer for markup that a strict XML parser would refuse or misread:
// the player's web pages (HTML forms and reports) and, in its XML dialect, documents whose
// readers want to see entity references and broken attributes themselves. It never builds a
// tree; each token is a view into the text it was given, which must outlive the tokenizer.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringView>

#include <optional>

namespace bluos::markup {

// The text of one character reference, given what stands between "&" and ";": "lt", "gt",
// "amp", "quot", "apos", "#" decimal or "#x"/"#X" hexadecimal (one "+" allowed before the
// digits; a Unicode scalar value). Any other name comes back as "&" name ";".
QString decodeEntity(QStringView name);

// Replaces "&amp;", "&quot;", "&lt;", "&gt;", "&nbsp;" and numeric references in a text; every
// other reference ("&apos;" among them) stays as written.
QString decodeEntities(QStringView text);

// Replaces every complete reference "&name;" by decodeEntity(name); an "&" that opens none stays.
QString decodeReferences(QStringView text);

// The visible text of markup, for a one-line summary: tags dropped, references decoded, words
// joined by single spaces.
QString markupText(QStringView text);

// HTML attributes of a tag, from the text after its name: names lower-cased (ASCII), values
// quoted, unquoted (ending at a blank) or missing (empty), passed through decodeEntities;
// the last of two same names counts.
QMap<QString, QString> parseAttributes(QStringView text);

// XML attributes one at a time in document order, as written (name="value" or name='value'),
// for readers that look at a few of them and unescape only those (xmlAttributeValue). Views into
// the text.
class XmlAttributeScanner {
public:
    explicit XmlAttributeScanner(QStringView text) : m_text(text) {}
    // The next attribute that parses, and where in its raw value the first character lies that
    // unescaping changes (a reference, a tab or a line break; -1 when the raw value is its text).
    // False when there is none.
    bool next(QStringView &name, QStringView &rawValue, qsizetype &firstSpecial);

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// An attribute's raw value as its text: white space normalised to blanks, references
// unescaped; none when it holds a reference that cannot be.
std::optional<QString> xmlAttributeValue(QStringView raw);
// True when the raw value is its text as it stands (no reference, no line break or tab).
bool xmlAttributeValueIsRaw(QStringView raw);
// xmlAttributeValue written over the raw value itself; its new length, or none.
std::optional<qsizetype> rewriteXmlAttributeValue(char16_t *text, qsizetype size);
// The same when the text before `from` is known to stay as it is.
std::optional<qsizetype> rewriteXmlAttributeValue(char16_t *text, qsizetype size, qsizetype from);

struct Token {
    enum class Kind {
        Text, // `text` is the raw run, references not decoded
        OpenTag, // `name`, `text` the attributes' text, `selfClosing`
        CloseTag, // `name`
        Comment, // `text` the content
        CData, // XML only; `text` the content
        Declaration, // "<!DOCTYPE …>" and other "<!…>" in XML, "<?…?>" in both
        Error, // XML only: `text` says what is wrong; nothing follows
        End,
    };
    Kind kind = Kind::End;
    QString name;
    QStringView text;
    bool selfClosing = false;
};

class Tokenizer {
public:
    // Html: names lower-cased, every ">" ends a tag, the body of an opening script tag is
    // jumped over, an unclosed comment ends the text, nothing is an error.
    // Xml: names as written, ">" inside quoted values does not end a tag, end tags must match
    // their start tags, and a broken construct is an Error token. At most nestingLimit elements
    // may be open at once: a start tag (self-closing or not) beyond that is an Error token too,
    // after which tooDeep() holds, so that a reader can say why in its own words.
    enum class Dialect { Html, Xml };

    static constexpr qsizetype nestingLimit = 64;

    Tokenizer(QStringView text, Dialect dialect);

    Token next();

    // The elements open in the XML dialect, outermost first.
    const QList<QString> &openElements() const { return m_open; }
    // The last Error token came from a start tag beyond nestingLimit.
    bool tooDeep() const { return m_tooDeep; }

private:
    Token tag();
    Token error(QString message);

    QStringView m_text;
    qsizetype m_at = 0;
    Dialect m_dialect;
    bool m_inScript = false;
    bool m_failed = false;
    bool m_tooDeep = false;
    QList<QString> m_open;
    QString m_errorText;
};

} // namespace bluos::markup
