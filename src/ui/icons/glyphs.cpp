#include "ui/icons/glyphs.h"

#include "ui/icons/icons.h"

namespace corvale::ui {

Glyphs::Glyphs(QObject *parent) : QQmlPropertyMap(this, parent)
{
    for (const auto &entry : glyphTable())
        insert(propertyName(entry.name), glyphUrl(entry.name));
    freeze();
}

QString Glyphs::forKind(int kind) const
{
    const QString name = glyphNameForKind(kind);
    return name.isEmpty() ? QString() : glyphUrl(name);
}

QString Glyphs::propertyName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    bool upper = false;
    for (const QChar c : name) {
        if (c == QLatin1Char('-')) {
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}

QVariant Glyphs::updateValue(const QString &key, const QVariant &)
{
    // The set is fixed: a write from QML keeps the old value.
    return value(key);
}

} // namespace corvale::ui
