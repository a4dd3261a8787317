// A decoded text whose pieces are kept without copying them. Every QString is implicitly
// shared, and one may begin anywhere inside its buffer: each piece cut from a SharedText is a
// QString over the text's own buffer, which lives until the last piece goes. Reading a large
// reply or file into many small values then costs no allocation per value.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace bluos {

class SharedText {
public:
    // Takes the text; a text shared with others is copied once here, since cutting writes into it.
    explicit SharedText(QString text);
    ~SharedText();
    SharedText(const SharedText &) = delete;
    SharedText &operator=(const SharedText &) = delete;

    QStringView view() const { return m_text; }

    // `piece`, a part of view(), as a QString sharing the buffer. A QString's text ends in a zero
    // that some callers rely on, so the character right after the piece is overwritten with one:
    // cut a piece only when no reading will look at its next character again (a closing quote,
    // the separator after a word that was split off). A piece outside view() comes back copied.
    QString cut(QStringView piece);

    // `piece` rewritten in place, then cut: `rewrite(data, size)` writes the new text over the
    // piece from its start and gives the new length (never more than `size`), or none when the
    // piece has no text, in which case the piece's characters are left undefined. A piece
    // outside view() is rewritten in a copy.
    template <typename Rewrite>
    std::optional<QString> cutRewritten(QStringView piece, Rewrite &&rewrite)
    {
        if (char16_t *at = writable(piece)) {
            const std::optional<qsizetype> size = rewrite(at, piece.size());
            return size ? std::optional<QString>(adopt(at, *size)) : std::nullopt;
        }
        QString copy = piece.toString();
        const std::optional<qsizetype> size = rewrite(reinterpret_cast<char16_t *>(copy.data()), copy.size());
        if (!size)
            return std::nullopt;
        copy.truncate(*size);
        return copy;
    }

private:
    // Where the piece lies in the buffer, writable; null when it is empty or not inside it.
    char16_t *writable(QStringView piece);
    // The piece of `size` characters at `at`, writable in the buffer, as a QString sharing it.
    QString adopt(char16_t *at, qsizetype size);

    QString m_text;
    // References to the buffer taken in one step ahead of the pieces that will hold them: a
    // reply cut into thousands of pieces then pays for one atomic increment, not thousands.
    // The ones left are given back when the text goes.
    int m_prepaid = 0;
};

} // namespace bluos
