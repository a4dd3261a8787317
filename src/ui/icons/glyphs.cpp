/*
 * Turns a row-icon kind into an image URL through the icon's name.
 */
#include "ui/icons/glyphs.h"

namespace corvale::ui {

QString Glyphs::forKind(int kind) const
{
    const QString name = glyphNameForKind(kind);
    return name.isEmpty() ? QString() : glyphUrl(name);
}

} // namespace corvale::ui
