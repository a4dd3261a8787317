// The QML singleton Glyphs: one read-only string property per icon of the set (lowerCamelCase
// of the icon's name, e.g. Glyphs.chevronLeft), each an "image://icon/<name>" URL for Icon.
#pragma once

#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

namespace corvale::ui {

class Glyphs : public QQmlPropertyMap
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Glyphs(QObject *parent = nullptr);

    // The icon URL for a row-icon kind; empty for 255 (no icon) and unknown kinds.
    Q_INVOKABLE QString forKind(int kind) const;

    // lowerCamelCase of a kebab-case icon name: "alarm-clock" -> "alarmClock", "library-2" -> "library2".
    static QString propertyName(const QString &name);

protected:
    QVariant updateValue(const QString &key, const QVariant &input) override;
};

} // namespace corvale::ui
