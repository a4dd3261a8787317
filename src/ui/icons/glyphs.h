// The QML singleton Glyphs: one constant string property per icon of the set (lowerCamelCase
// of the icon's name, e.g. Glyphs.chevronLeft), each an "image://icon/<name>" URL for Icon.
// Declared properties rather than a map, so the QML tools know every name and flag a wrong one.
#pragma once

#include "glyph_set.h"
#include "ui/icons/icons.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvale::ui {

class Glyphs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

#define CORVALE_GLYPH_PROPERTY(property, name) Q_PROPERTY(QString property READ property CONSTANT)
    CORVALE_GLYPH_SET(CORVALE_GLYPH_PROPERTY)
#undef CORVALE_GLYPH_PROPERTY

public:
    using QObject::QObject;

#define CORVALE_GLYPH_GETTER(property, name)                                                                           \
    QString property() const                                                                                           \
    {                                                                                                                  \
        return glyphUrl(QStringLiteral(name));                                                                         \
    }
    CORVALE_GLYPH_SET(CORVALE_GLYPH_GETTER)
#undef CORVALE_GLYPH_GETTER

    // The icon URL for a row-icon kind (the fallback one for a kind without a drawing); empty for
    // 255 (no icon).
    Q_INVOKABLE QString forKind(int kind) const;
};

} // namespace corvale::ui
