// The readers of a player's UI-schema documents: screens (roots screen, contextMenu, queue, or a
// bare list), one action element, and the dialog an action link's reply may hold. They read in
// one forgiving pass over the tolerant tokenizer: what they do not know is skipped, an attribute
// whose value cannot be unescaped is dropped, and only unreadable markup, nesting beyond the
// tokenizer's limit or a missing root fail a document.
#pragma once

#include "bluos/documents/result.h"
#include "bluos/documents/screen.h"

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace bluos {

// Fails with "malformed XML: {}", "screen nested more than 64 deep" or
// "no <screen>, <contextMenu> or <queue> element".
DocumentResult<Screen> readScreen(QStringView body);
DocumentResult<Screen> readScreen(const QByteArray &body);

// The dialog of an action's reply; none when the reply's first element is not a dialog (or it
// has no element at all). Fails only on unreadable markup, with "dialog: {}".
DocumentResult<std::optional<Dialog>> readDialog(const QByteArray &body);

} // namespace bluos
