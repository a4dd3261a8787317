pragma ComponentBehavior: Bound
import QtQuick
import Corvale

// What the queue column says while the chosen player's queue has no song: why, and what to do.
EmptyState {
    id: root

    // A player is chosen, and whether it answers.
    property bool playerChosen: false
    property bool playerResponding: false
    // How many players are known at all.
    property int playerCount: 0
    // The chosen player's queue is being read: it is not known to be empty yet.
    property bool reading: false

    objectName: "queue-empty"
    icon: Glyphs.listMusic2
    busy: root.reading
    title: root.reading ? "Reading the queue…" : "Nothing queued"
    body: root.reading ? "" : root.playerChosen && root.playerResponding
          ? "Pick something from Home or the library and it will play here."
          : root.playerCount > 0
          ? "Pick a player that is responding and its queue will appear here."
          : "Once a player answers on the network, its queue will appear here."
}
