// The order in which a browse screen's sections are shown, from the user's saved order.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/store/screen_order.h"

#include <QList>

namespace corvale {

// The order in which a screen's sections are shown, as indices into its sections: the pinned
// sections first, in the player's order, then the others by the saved order under the screen's
// id ("recent" first on Home when nothing is saved), then sections keyed "teaser" left out. A
// screen without an id, or another screen without a saved order, keeps the player's order in full.
QList<qsizetype> applySectionOrder(const bluos::Screen &screen, const ScreenOrder &saved);

} // namespace corvale
