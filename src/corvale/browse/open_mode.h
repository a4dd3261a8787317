// How a newly read screen takes its place on the Browse page's screen stack.
#pragma once

#include "corvale/core/variant_record.h"

#include <QString>

#include <optional>

namespace corvale::browse {

// The ways a screen can take its place.
struct OpenModeAlternatives {
    // Clears the stack, then pushes.
    struct Root {};
    // The home screen after the sources were read: kept as it is when this player's screens are
    // already shown; otherwise clears and pushes. Brings back the Browse page, unless the user
    // has opened a page since the read began (`pageSerial` has moved on): that page stays.
    struct Home {
        quint64 pageSerial = 0; // AppState::pageSerial when the read for it began
    };
    // As Home, but leaves the page as it is and arms the way back to browsing, unless the user
    // has opened that page since the read began.
    struct HomeQuiet {
        quint64 pageSerial = 0;
    };
    // `marksItsRow`: the navigation row whose page this is, when one is, is marked once the
    // screen shows (a page reached from the screen, not from the column).
    struct Push {
        bool marksItsRow = false;
    };
    // A search's results: they replace results on top (a top carrying a text), else go on top.
    // `read`: the search's own read the user waits for (UserRead::serial), whose results land
    // only while the user still waits for it; 0 for none.
    struct SearchResult {
        QString text;
        quint64 read = 0;
    };
    struct ReplaceTop {
        std::optional<QString> text;
        bool marksItsRow = false;
    };
    // The top screen read again: lands only while the top is still read from `path`.
    struct Refresh {
        QString path;
        std::optional<QString> text;
    };

    using Variant = std::variant<Root, Home, HomeQuiet, Push, SearchResult, ReplaceTop, Refresh>;
};

// How a screen takes its place; a default one is pushed.
struct OpenMode : VariantRecord<OpenModeAlternatives> {
    using VariantRecord::VariantRecord;
    OpenMode() : VariantRecord(Push{}) {}

    bool home() const { return is<Home>() || is<HomeQuiet>(); }
    // For the home modes: the page shown now is not the one the read began under, so it is a
    // page the user opened meanwhile, which the home screen must not replace.
    bool pageOpenedSince(quint64 pageSerial) const;
    // The text the pushed entry carries.
    std::optional<QString> carriedText() const;
    // The screen, once shown, marks the navigation row of its page.
    bool marksItsRow() const;
};

} // namespace corvale::browse
