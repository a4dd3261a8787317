/*
 * Copies a player's card into separate properties in two passes, first comparing and writing the
 * fields, then emitting the queued signals in the same order.
 */
#include "corvale/window/chosen_player.h"

#include <utility>

namespace corvale {

void ChosenPlayer::show(const PlayerItem &card)
{
    // The list is local, so a handler that calls show() again works with its own.
    QList<void (ChosenPlayer::*)()> changed;
    // If only the volume goes from 20 to 25, one signal is queued; showing an equal card again
    // emits nothing.
    const auto take = [&changed](auto &field, const auto &value, void (ChosenPlayer::*signal)()) {
        if (field == value)
            return;
        field = value;
        changed.append(signal);
    };
    take(m_address, card.address, &ChosenPlayer::addressChanged);
    take(m_name, card.name, &ChosenPlayer::nameChanged);
    take(m_title, card.title, &ChosenPlayer::titleChanged);
    take(m_artist, card.artist, &ChosenPlayer::artistChanged);
    take(m_album, card.album, &ChosenPlayer::albumChanged);
    take(m_volume, card.volume, &ChosenPlayer::volumeChanged);
    take(m_muted, card.muted, &ChosenPlayer::mutedChanged);
    take(m_playing, card.playing, &ChosenPlayer::playingChanged);
    take(m_grouped, card.grouped, &ChosenPlayer::groupedChanged);
    take(m_freshStatus, card.freshStatus, &ChosenPlayer::freshStatusChanged);
    for (void (ChosenPlayer::*signal)() : std::as_const(changed))
        Q_EMIT(this->*signal)();
}

} // namespace corvale
