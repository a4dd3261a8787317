// Small text helpers shared by the document readers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

class QXmlStreamReader;

namespace bluos::xmltext {

// The reply bytes as text for QXmlStreamReader: invalid UTF-8 replaced, a byte-order mark and
// white space before an XML declaration dropped, a document type declaration turned into blanks
// (nothing it declares is used: its entities stay unknown). Qt reads only XML 1.0, so a
// version 1.1 declaration is rewritten to 1.0 and `version11` set so that callers can treat NEL
// and LINE SEPARATOR as line ends themselves.
struct PreparedText {
    QString text;
    bool version11 = false;
};
PreparedText prepare(const QByteArray &bytes);

// Under XML 1.1, U+0085 and U+2028 end lines: spaces in attribute values, line feeds in text.
void normaliseAttribute11(QString &value);
void normaliseText11(QString &value);

// The text of the XML reader's current error, with its place in the reply.
QString readerError(const QXmlStreamReader &reader);

// True when the text holds only XML white space (space, tab, carriage return, line feed).
bool isXmlSpace(QStringView text);
QStringView trimXmlSpace(QStringView text);

// `string "..."` with quotes, backslashes and control characters escaped, as type errors quote values.
QString quotedValue(QStringView value);

// Strict unsigned decimal: optional "+", one or more ASCII digits, at most `max`.
std::optional<quint64> parseUnsigned(QStringView text, quint64 max);
// Optional "+" or "-", digits, within [min, max].
std::optional<qint64> parseSigned(QStringView text, qint64 min, qint64 max);
// Decimal floating point, or inf, infinity, nan in any letter case, each with an optional sign.
std::optional<double> parseDouble(QStringView text);
std::optional<float> parseFloat(QStringView text);

// The part of a qualified name after its first ":", or the whole name.
QStringView localName(QStringView name);

} // namespace bluos::xmltext
