// Reading and rewriting the links of a player's screens: queueing instead of playing now, the
// player's preset links, the request of a search (the next part of a long list is
// listContinuationPath, urls.h). Links are relative paths with a query of "&"-separated pieces
// (empty pieces included); the key of a piece is the text before its first "=". Pure
// functions: nothing here sends anything.
#pragma once

#include "bluos/documents/screen.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace bluos {

// A text with every "play now" parameter cut out, plain or percent-encoded in either hex case,
// also one that forms only once an inner one is cut; and whether anything was.
struct PlayNowStripped {
    QString text;
    bool removed = false;
};
PlayNowStripped stripPlayNow(QStringView text);

// The link queueing what it would play: the play-now parameters removed from the inner link in
// its "u" piece (the other pieces kept as they are), or from the whole query when it has none.
// None when nothing would change.
std::optional<QString> stripPlayNowFromLink(QStringView link);

// What a preset link stores.
struct PresetLink {
    QString name; // empty when the link names none
    QString url;
    std::optional<QString> image;

    bool operator==(const PresetLink &) const = default;
};

// "/add-preset?url=…&name=…&image=…" (form-encoded values); none without a url.
std::optional<PresetLink> parseAddPresetLink(QStringView link);

// "/edit-preset…?id=N&url=…": the preset number and what it stores.
struct EditPresetLink {
    quint32 id = 0;
    PresetLink preset;

    bool operator==(const EditPresetLink &) const = default;
};
std::optional<EditPresetLink> parseEditPresetLink(QStringView link);

// "/reorder-presets?url=…": the list version ("prid") named inside its percent-encoded url.
std::optional<quint32> reorderPresetId(QStringView link);

// The search text as a query value: controls, blanks, bytes beyond ASCII and
// " # % & + < = > ? \ ^ ` { | } as %XX (upper-case hex); the rest, "/" and ":" among them, kept.
QString encodeSearchText(const QString &text);

// The request of a search from a search item: its action's URI with "{parameterName}={text}"
// added. None unless the item is a search item with a parameterName and an action with a URI.
std::optional<QString> searchRequestPath(const ScreenItem &item, const QString &text);

} // namespace bluos
