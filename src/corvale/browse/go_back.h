// Going back: one step out of the shown page, innermost first.
#pragma once

#include "corvale/core/app_state.h"

namespace corvale {

// What one step back changed.
enum class BackStep {
    Nothing, // the first browse screen (or none): nothing to undo
    ScreenPopped, // a browse screen was dropped; listSerial moved on
    WithinPage, // a sub-page, picker level, editor or edit mode was left; same page
    PageLeft, // another page is shown; pageSerial moved on
};

BackStep stepBack(AppState &state);

} // namespace corvale
