// The screen-order file: the user's order of a browse screen's sections, per screen.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace corvale {

class Store;

// Keys in the order of their UTF-8 bytes (code point order), as the file lists them.
struct ScreenKeyOrder {
    bool operator()(const QString &a, const QString &b) const { return a.toUcs4() < b.toUcs4(); }
};

// Screen key ("screen-home" for Home) to its section identifiers.
using ScreenOrder = std::map<QString, QStringList, ScreenKeyOrder>;

// Whether a key or section identifier fits on a line of the file.
bool isStorableWord(QStringView word);

ScreenOrder parseScreenOrder(QStringView text);
// The whole file's text; entries the file cannot hold are left out (with a debug line).
QString formatScreenOrder(const ScreenOrder &order);

ScreenOrder loadScreenOrder(Store &store);
void saveScreenOrder(Store &store, const ScreenOrder &order);

// What of one entry the file can hold: absent for an unstorable key or no storable section.
std::optional<QStringList> storableOrder(const QString &key, const QStringList &sections);

// The display order of a screen's sections, as indices into `sections` (the player's order,
// each with an optional identifier). Sections flagged in `pinned` come first, in the player's
// order; the saved order moves only the others.
QList<qsizetype> orderSections(const QList<std::optional<QString>> &sections, const QList<bool> &pinned,
                               const QStringList &saved);

// The toast after the user saved a new order; `cannotSave` is !Store::canSave().
QString rearrangedMessage(const QString &key, const QStringList &sections, bool cannotSave);

} // namespace corvale
