// A player's identity is its MAC, kept as 12 lower-case hexadecimal digits.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvale {

// The MAC from text in any style; defined with the players file (store/known_players.cpp). It is
// declared here as well because that header cannot yet be included beside core/player_address.h
// (both define defaultPlayerPort).
std::optional<QString> parseMac(QStringView text);

// The MAC an LSDP node id stands for: its bytes in hexadecimal, whatever their number; none for
// an empty id, all zeros, all ones, or a group address (odd first byte).
std::optional<QString> announcedMac(const QByteArray &nodeId);

} // namespace corvale
