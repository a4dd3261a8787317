/*
 * Caps text at windowTextLimit UTF-16 units and counts model revisions.
 */
#include "corvale/window/list_model.h"

namespace corvale {

QString windowText(const QString &text)
{
    if (text.size() <= windowTextLimit)
        return text;
    // One unit is kept free for the ellipsis.
    qsizetype keep = windowTextLimit - 1;
    // A cut inside a surrogate pair would leave half a character.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.first(keep) + QChar(0x2026);
}

void ListModelBase::bump()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

} // namespace corvale
