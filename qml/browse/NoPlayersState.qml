pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// The main area while no player is known: during a sweep it says that the program is listening,
// otherwise that nothing answered and what to try. The actions it mentions live in the players
// popup; it has none of its own.
EmptyState {
    id: root

    // A discovery sweep runs.
    property bool looking: false

    objectName: "NoPlayersStateTree"
    title: root.looking ? "Looking for players" : "No players found"
    body: root.looking ? "Listening for BluOS speakers on this network. This takes a few seconds."
                       : "Nothing answered on this network. Check the speaker is powered on and on the same Wi-Fi, then search again — or add one by address from the players list."
    icon: root.looking ? Glyphs.refresh : Glyphs.speaker
    busy: root.looking
}
