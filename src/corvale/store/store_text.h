// Line handling shared by the stored files' readers.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace corvale::storetext {

// The text's lines split at line feeds, each without a carriage return at its end.
QList<QStringView> lines(QStringView text);

// Unicode white space at both ends removed.
QStringView trimmed(QStringView text);

bool isWhiteSpace(char32_t c);
bool hasWhiteSpace(QStringView text);

// Unicode characters (code points), not UTF-16 units.
qsizetype characterCount(QStringView text);

// The ASCII hexadecimal digits of a text, lower-cased; every other character dropped.
QString hexDigitsLower(QStringView text);
// The text with C0 and C1 control characters (and DEL) turned into blanks.
QString blankControls(QStringView text);

} // namespace corvale::storetext
