/*
 * Reduces index letters to those a jump bar shows and hashes a letter list so that a change in it
 * can be noticed.
 */
#include "corvale/publish/letters.h"

#include "corvale/publish/fingerprint.h"

namespace corvale {

QStringList collapsedJumpLetters(const QStringList &letters)
{
    QStringList out;
    for (const QString &letter : letters) {
        const bool kept = letter == u"#"
            || (letter.size() == 1
                && ((letter.at(0) >= u'A' && letter.at(0) <= u'Z') || (letter.at(0) >= u'a' && letter.at(0) <= u'z')));
        // Only neighbouring stars merge: "É", "Я", "A", "É" gives "*", "A", "*".
        if (kept)
            out.append(letter);
        else if (out.isEmpty() || out.last() != u"*")
            out.append(QStringLiteral("*"));
    }
    return out;
}

quint64 jumpLettersFingerprint(const QStringList &letters)
{
    Fingerprint f;
    f.u64(quint64(letters.size()));
    for (const QString &letter : letters)
        f.text(letter);
    return f.finish();
}

} // namespace corvale
