// One action of a player's queue screen, as the core keeps it for the queue pane.
#pragma once

#include <QString>

#include <optional>

namespace corvale {

// One action of the player's queue screen, as the screen reader keeps it. `kind` numbers the
// action kinds 0 to 8.
struct QueueScreenAction {
    std::optional<QString> title;
    std::optional<QString> url;
    int kind = 0;
    std::optional<QString> optionName;
    std::optional<QString> confirmation;
    bool enabled = true;
};

} // namespace corvale
