#include "bluos/documents/shared_text.h"

namespace bluos {

SharedText::SharedText(QString text) : m_text(std::move(text))
{
    // data() detaches: from here on this object is the buffer's only owner until the first cut.
    m_text.data();
}

char16_t *SharedText::writable(QStringView piece)
{
    QString::DataPointer &buffer = m_text.data_ptr();
    char16_t *const begin = buffer.data();
    const quintptr first = quintptr(begin);
    const quintptr wanted = quintptr(piece.utf16());
    if (piece.isEmpty() || !buffer.d_ptr() || wanted < first
        || (wanted - first) / sizeof(char16_t) + quintptr(piece.size()) > quintptr(buffer.size))
        return nullptr;
    return begin + (wanted - first) / sizeof(char16_t);
}

QString SharedText::cut(QStringView piece)
{
    char16_t *const at = writable(piece);
    if (!at)
        return piece.toString();
    QString::DataPointer &buffer = m_text.data_ptr();
    // The zero after the text's last character is there already.
    if (at + piece.size() < buffer.data() + buffer.size)
        at[piece.size()] = u'\0';
    QString::DataPointer shared = buffer; // takes a reference
    shared.ptr = at;
    shared.size = piece.size();
    return QString(std::move(shared));
}

} // namespace bluos
