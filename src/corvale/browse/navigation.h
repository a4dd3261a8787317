// Moving around a player's screens and the navigation column: what the browse arms share with
// the screen and source tasks, and the small look-ups and builders they use.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/core/page_kind.h"
#include "corvale/core/player_address.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvale {

class AppContext;
struct AppState;
struct NavChoice;
struct ShownScreen;

// The chosen player, when the shown screens are its own and the choice has not moved since;
// none otherwise (see refuseForeignScreen).
struct ScreensOwner {
    PlayerAddress player;
    quint64 epoch = 0;
};
std::optional<ScreensOwner> screensOwner(const AppContext &context);

// Makes the held screens and configuration `player`'s, for showing its navigation: keeps the
// screens it already holds for that player, else empties the stack (a new list) and stops the
// prefetch; drops a configuration that is another player's. `status` is one of the screens*
// codes. Does nothing once the selection (epoch) or a given sources generation moved on.
void refreshNavigation(AppContext &context, const PlayerAddress &player, quint64 epoch,
                       std::optional<quint64> sourcesGeneration, int status);

// A press on a screen that belongs to a player that is not (or no longer) the chosen one.
void refuseForeignScreen(AppContext &context);

// The n-th item counted across the screen's sections (below 0 counts as 0), or null.
const bluos::ScreenItem *nthScreenItem(const bluos::Screen &screen, qint64 n);
// An input item's action (else its play action) and the name to ask about.
struct NavInput {
    bluos::ScreenAction action;
    QString name;
};
std::optional<NavInput> navInputAction(const bluos::ScreenItem &item);
// The navigation row that opens the page at `path` with the configuration held: a browse entry
// of that URL, else a source item whose action (or play action) links there; none when no row
// does.
std::optional<NavChoice> navRowOfPage(const AppState &state, const QString &path);
// The action of the first button of the n-th section (below 0 counts as 0).
std::optional<bluos::ScreenAction> sectionButtonAction(const bluos::Screen &screen, qint64 n);
// (key, label) of the player's source group at `index` (the section of its sources screen with
// that number): its id, and its title or else the id with every "-" shown as a blank
// ("local-music" is "local music"); none out of range or for a group without an id.
std::optional<std::pair<QString, QString>> sourceGroupLabel(const bluos::Screen &sources, qsizetype index);

// An http or https link with a host; none for anything else.
std::optional<QUrl> parseWebLink(const QString &text);
// The path with its service parameter set to `service` (other parameters kept in order).
QString serviceQueryUrl(const QString &path, const QString &service);

// Titles of pages an action opens.
QString titleOrInfo(const bluos::ScreenAction &action);
QString titleOrAddToPlaylist(const bluos::ScreenAction &action);
// The customise page of the top screen with the sections in `sectionOrder` (positions in the
// screen's own section list) that the user can move: those with a key the player does not pin.
// None without a screen or a screen id.
std::optional<PageKind::Customise> customisePage(const ShownScreen *top, const QList<qsizetype> &sectionOrder,
                                                 const bluos::ScreenAction &action);
// An item that carries a "counter" (a preset's number): that number and the item's text (its
// title, else its name, else empty); none for an item without one.
std::optional<std::pair<QString, QString>> counterEntry(const bluos::ScreenItem &item);
// The preset reordering page of the top screen's counted items.
PageKind::Customise reorderPresetsPage(const ShownScreen *top, const PlayerAddress &player, qint32 presetList);

} // namespace corvale
