// The browse page: a player's UI-schema screen turned into the rows, service chips, info panel,
// heading, search prompt and empty state the window shows, the letter order and index of a long
// list, and the fingerprints by which only the changed entries of the list are posted again.
#pragma once

#include "bluos/documents/records.h"
#include "bluos/documents/screen.h"
#include "corvale/browse/section_order.h"
#include "corvale/core/player_address.h"
#include "corvale/publish/letters.h"
#include "corvale/store/screen_order.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace corvale {

class Fingerprint;

// A cover a row or the info panel asks for: the absolute link, the size class it is shown at,
// and the picture's image:// URL when the memory cache already holds it (empty otherwise).
struct ArtRef {
    QString link;
    quint32 edge = 0;
    QUrl picture;

    bool operator==(const ArtRef &) const = default;
};

// One row of the browse page (an item of the screen).
struct ViewRow {
    qint32 index = 0; // the item's place among all items of the screen, in the order shown
    bool plays = false; // pressing it starts playback at once
    QString title;
    QString subtitle;
    QString track; // the item's "track" attribute
    QString badge; // the quality badge
    QString extra; // empty on browse rows
    std::optional<ArtRef> art;
    quint8 icon = 255; // icon kind; 255: none (then the row may show its cover)
    bool noLetter = false; // the letter rules skip the row; false on browse rows
    bool pressable = false; // it has an action or a context menu
    bool playing = false; // it names the Status field and value of what plays now
    bool selected = false; // the item's selected flag (the chosen service chip)
    bool hasExtra = false; // it carries a play action of its own
    bool hasMenu = false; // it has a context menu: the row shows its actions button

    bool operator==(const ViewRow &) const = default;
};

// Kinds of the browse page's entries; the flattened list shown adds headings.
enum class EntryKind : qint32 {
    List = 0, // a list section (flattened: one entry per row)
    Row = 1, // a strip of tiles
    Link = 3, // a section shown only as a line that opens it
    Heading = 4, // a section's heading in the flattened list
};

struct BrowseEntry {
    EntryKind kind = EntryKind::List;
    QString title;
    QString detail; // the text of the section's link to the whole of it; empty without one
    QList<ViewRow> rows;
    qint32 position = 0; // the section's place in the screen (the player's order)

    bool operator==(const BrowseEntry &) const = default;
};

struct EmptyState {
    QString title;
    QString text;
    std::optional<quint8> icon;

    bool operator==(const EmptyState &) const = default;
};

struct InfoButton {
    QString label;
    qint32 number = 0;
    quint8 icon = 255;

    bool operator==(const InfoButton &) const = default;
};

struct InfoPanel {
    QString title;
    QString subtitle;
    QString detail;
    std::optional<ArtRef> image; // at the large edge
    QList<InfoButton> buttons;

    bool operator==(const InfoPanel &) const = default;
};

struct BrowsePage {
    QList<BrowseEntry> entries;
    QList<ViewRow> chips; // the service chips of the selector sections
    QStringList recentSearches;
    std::optional<EmptyState> empty;
    std::optional<InfoPanel> info;
    QString title;
    bool canGoBack = false;
    std::optional<QString> searchPrompt;

    bool operator==(const BrowsePage &) const = default;
};

// The cover lookup of the rows: the picture's URL when the memory cache holds the link at the
// edge, without changing its recency; empty otherwise.
using ArtPeek = std::function<QUrl(const QString &link, quint32 edge)>;

// What the rows are built against.
struct RowContext {
    std::optional<QString> base; // the player's base URL; none: no covers
    const bluos::Status *status = nullptr; // the chosen player's last status
    ArtPeek peek;
};

// The screen's page without what the state adds (recent searches, going back), whether the list
// may be paged, and the letter index of its one long list (empty: none).
struct ScreenView {
    BrowsePage page;
    bool pageable = false;
    QList<LetterEntry> letterIndex;
};

// The icon of an empty state that names a player (audio and player).
inline constexpr quint8 playerIcon = 35;

// One item as a row; `layout` is the layout number of the section that holds it.
ViewRow viewRow(const bluos::ScreenItem &item, int layout, qint32 index, const RowContext &context);

ScreenView screenView(const bluos::Screen &screen, const QList<qsizetype> &order, const RowContext &context);

// The empty Browse page while a player's screens are awaited (`screensStatus`, AppState) or an
// update runs on it. `name` empty or the default "BluOS player" names it by its address.
EmptyState screensEmptyState(const QString &name, const PlayerAddress &address, bool upgrading, int screensStatus);

// The empty page of a search whose results hold nothing, named by its text.
EmptyState nothingFoundState(const QString &text);

void feedViewRow(Fingerprint &f, const ViewRow &row);
quint64 browseFingerprint(const BrowsePage &page);

// The list shown: each titled list or row section after a heading, a list section's rows one
// entry each, a row section's rows in one entry, link-only sections as they are.
QList<BrowseEntry> flattenEntries(const QList<BrowseEntry> &entries);
quint64 entryFingerprint(const BrowseEntry &entry);

// Whether a post replaces the whole list, and otherwise the places of the entries that changed
// (entries past the old end count as changed).
struct BrowseChange {
    bool replace = true;
    QList<qsizetype> changed;

    bool operator==(const BrowseChange &) const = default;
};
BrowseChange browseChange(const QList<quint64> &before, const QList<quint64> &after);

} // namespace corvale
