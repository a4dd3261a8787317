// The navigation column: the player's main sections, then its sources grouped under headings,
// each with an icon kind, and the row last opened on that player marked.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/core/app_state.h"
#include "corvale/publish/icon_url.h"
#include "corvale/window/rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvale {

// A main section kept from the player's configuration.
struct MainSection {
    QString title;
    QString key;
};

// One entry of a source group of the player's sources screen.
struct SourceItem {
    std::optional<QString> title;
    std::optional<QString> altTitle;
    std::optional<QString> image; // the first present of the item's two image fields
    bool hasAction = false;
};

struct SourceGroup {
    std::optional<QString> title;
    QStringList texts; // the texts of the section's links; the first is the heading's caption
    QList<SourceItem> items;
};

// The row last opened: section 0 the main sections, 1 the source items.
struct NavPosition {
    qint32 section = 0;
    qint32 item = 0;
};

// The column's rows: the main sections (level 0), then each source group's heading (level 2,
// for a titled group) and its items (level 1), the row at `position` marked as current.
QList<NavItem> navRows(const QList<MainSection> &sections, const QList<SourceGroup> &groups,
                       const std::optional<NavPosition> &position, const IconUrl &icons);
quint64 navFingerprint(const QList<NavItem> &rows);

// The main sections of the configuration's browse entries, and the source groups of the
// player's sources screen (one per section).
QList<MainSection> mainSections(const QList<NavEntry> &entries);
QList<SourceGroup> sourceGroups(const bluos::Screen &sources);

// The title of a main section (the core keeps the sections, see keepMainSection).
QString mainSectionTitle(const QString &key);

} // namespace corvale
