#include "bluos/documents/shared_text.h"

namespace bluos {

SharedText::SharedText(QString text) : m_text(std::move(text))
{
    // data() detaches: from here on this object is the buffer's only owner until the first cut.
    m_text.data();
}

SharedText::~SharedText()
{
    // Never the last reference: m_text still holds its own.
    if (m_prepaid > 0)
        m_text.data_ptr().d_ptr()->ref_.fetchAndSubRelease(m_prepaid);
}

char16_t *SharedText::writable(QStringView piece)
{
    QString::DataPointer &buffer = m_text.data_ptr();
    const quintptr first = quintptr(buffer.data());
    const quintptr wanted = quintptr(piece.utf16());
    // Unsigned: a piece that begins before the buffer is far past its end.
    if (piece.isEmpty() || piece.size() > buffer.size
        || wanted - first > quintptr(buffer.size - piece.size()) * sizeof(char16_t))
        return nullptr;
    return buffer.data() + (wanted - first) / sizeof(char16_t);
}

QString SharedText::cut(QStringView piece)
{
    if (char16_t *const at = writable(piece))
        return adopt(at, piece.size());
    return piece.toString();
}

QString SharedText::adopt(char16_t *at, qsizetype size)
{
    QString::DataPointer &buffer = m_text.data_ptr();
    // The zero after the text's last character is there already.
    if (at + size < buffer.data() + buffer.size)
        at[size] = u'\0';
    if (m_prepaid == 0) {
        constexpr int batch = 1024;
        buffer.d_ptr()->ref_.fetchAndAddRelaxed(batch);
        m_prepaid = batch;
    }
    --m_prepaid;
    // Takes one of the references taken in advance.
    return QString(QString::DataPointer(buffer.d_ptr(), at, size));
}

} // namespace bluos
