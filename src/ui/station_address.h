// Whether an address typed on the stations page is one a station can have, so the page keeps a
// refused address in its field for the user to mend. The one rule is the stations list's own.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvale::ui {

class StationAddress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // True for an address the stations list refuses; an address of nothing but blanks is not
    // refused (it is ignored, and nothing is left to mend).
    Q_INVOKABLE static bool refused(const QString &text);
};

} // namespace corvale::ui
