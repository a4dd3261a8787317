// The chosen player as the window shows it: the fields of its card that the transport bar, the
// now-playing page, the queue column and the keys read, each a typed property of its own. A
// binding on one field is evaluated again only when that field changes, not on every change of
// the players' list.
#pragma once

#include "corvale/window/rows.h"

#include <QObject>
#include <QString>

// A field: a getter for QML, no setter (only show() writes it), and a signal of its own.
#define CORVALE_CHOSEN_FIELD(Type, name)                                                                               \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                                               \
public:                                                                                                                \
    Type name() const                                                                                                  \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name{};

namespace corvale {

class ChosenPlayer : public QObject {
    Q_OBJECT

    CORVALE_CHOSEN_FIELD(QString, address)
    CORVALE_CHOSEN_FIELD(QString, name)
    CORVALE_CHOSEN_FIELD(QString, title)
    CORVALE_CHOSEN_FIELD(QString, artist)
    CORVALE_CHOSEN_FIELD(QString, album)
    CORVALE_CHOSEN_FIELD(int, volume)
    CORVALE_CHOSEN_FIELD(bool, muted)
    CORVALE_CHOSEN_FIELD(bool, playing)
    CORVALE_CHOSEN_FIELD(bool, grouped)
    CORVALE_CHOSEN_FIELD(bool, freshStatus)

public:
    using QObject::QObject;

    // Shows the player of this card (the empty card for no player: texts empty, volume 0, flags
    // off). Every field is written first and only those that changed notify after, so a handler
    // of one field's signal reads the whole new player.
    void show(const PlayerItem &card);
};

} // namespace corvale

#undef CORVALE_CHOSEN_FIELD
