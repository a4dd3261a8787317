// How the publishers name a row's icon: by its kind's image:// URL, from a source of drawings
// the program gives them (the window's icon provider; none in tests that need no pictures).
#pragma once

#include <QUrl>

#include <functional>

namespace corvale {

// An icon kind (0 to 56) as the image:// URL of its drawing; empty for 255 and unknown kinds.
using IconUrl = std::function<QUrl(quint8 kind)>;

// The drawing of an icon kind; none for 255 (no icon) or without a source of drawings.
inline QUrl iconImage(const IconUrl &iconUrl, quint8 kind)
{
    return kind != 255 && iconUrl ? iconUrl(kind) : QUrl();
}

} // namespace corvale
