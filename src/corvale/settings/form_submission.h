// A player form as it is sent: the form as read, the user's values and the pressed button.
#pragma once

#include "bluos/documents/pages.h"
#include "corvale/core/player_address.h"

#include <QMap>
#include <QString>

namespace corvale {

struct FormSubmission {
    QString title;
    bluos::WebForm form;
    QMap<QString, QString> values;
    QString buttonName;
    QString buttonValue;
    quint64 identity = 0; // of the form page
    PlayerAddress player;
};

} // namespace corvale
