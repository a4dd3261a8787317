// Small text functions shared by the publishers: quality badges, jump letters, clock texts,
// title normalisation and the character filters of the row mappers.
#pragma once

#include <QString>
#include <QStringView>

namespace corvale {

// A stream quality as a short grade: "hd" gives "HR"; "mqa", "mqastudio" and "mqaauthored"
// give "MQA"; a plain number of at least 1000 gives "{n/1000}k"; anything else is the trimmed
// text with ASCII letters upper-cased. A blank text gives an empty badge.
QString qualityBadge(QStringView text);

// The letter under which a title is listed in a letter index: its first non-blank character,
// folded to its base letter for Latin letters and upper-cased; "#" for anything not a letter.
QString jumpLetter(QStringView title);

// A clock text of seconds: "m:ss", or "h:mm:ss" from an hour up; negative values count as 0.
QString clockText(qint64 seconds);

// The title with the British spellings "favourite(s)" and "customise" respelled the American way,
// whole words only, keeping the word's case pattern.
QString normalizeTitle(QStringView text);
// Appends one word to `out`, respelled when it is one of those words.
void respellWord(QStringView word, QString &out);

// The text with its first character upper-cased by the full Unicode mapping (ß gives SS).
QString capitalise(QStringView text);

} // namespace corvale
