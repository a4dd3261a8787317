// Counting a text's characters as a reader sees them (extended grapheme clusters), for QML, whose
// strings count UTF-16 code units and whose script has no segmenter.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvale::ui {

class Graphemes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "é" written as e and a combining accent is one; so is a flag made of two code points.
    Q_INVOKABLE static int count(const QString &text);
};

} // namespace corvale::ui
