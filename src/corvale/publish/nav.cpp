/*
 * Builds the navigation column in two steps: browse entries and the sources screen are first
 * reduced to sections and groups, which are then laid out as one flat list of rows. A row's level
 * tells which numbering its itemIndex belongs to, since main sections, headings and source items
 * each count from 0. The finished rows can be hashed to tell whether the column changed.
 */
#include "corvale/publish/nav.h"

#include "corvale/publish/keyword_icons.h"
#include "corvale/publish/row_fingerprint.h"
#include "corvale/publish/texts.h"

namespace corvale {

QString mainSectionTitle(const QString &key)
{
    if (key == u"home")
        return QStringLiteral("Home");
    if (key == u"search")
        return QStringLiteral("Search");
    if (key == u"presets")
        return QStringLiteral("Presets");
    if (key == u"favourites")
        return QStringLiteral("Favorites");
    // An unknown key serves as its own title, so a new section still shows.
    return key;
}

namespace {

void setIcon(NavItem &row, quint8 kind, const IconUrl &icons)
{
    row.icon = iconImage(icons, kind);
    // Follows the kind, not the image: without a source of drawings the image is empty but hasIcon
    // stays true.
    row.hasIcon = kind != iconNone;
}

} // namespace

QList<NavItem> navRows(const QList<MainSection> &sections, const QList<SourceGroup> &groups,
                       const std::optional<NavPosition> &position, const IconUrl &icons)
{
    QList<NavItem> rows;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        NavItem row;
        row.title = sections.at(i).title;
        row.itemIndex = int(i);
        row.level = 0;
        row.current = position && position->section == 0 && position->item == i;
        setIcon(row, iconFor(row.title, std::nullopt, false), icons);
        rows.append(std::move(row));
    }
    // Runs on across groups, and headings take no number: groups of 2 and 3 items hold 0 to 1 and
    // 2 to 4. The saved position uses the same count, so restarting it per group would mark
    // several rows as current.
    int item = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const SourceGroup &group = groups.at(g);
        if (group.title) {
            NavItem heading;
            heading.title = *group.title;
            heading.extra = group.texts.isEmpty() ? QString() : normalizeTitle(group.texts.first());
            // The group's own number, in which untitled groups count too although they get no
            // heading row.
            heading.itemIndex = int(g);
            heading.level = 2;
            heading.heading = true;
            rows.append(std::move(heading));
        }
        for (const SourceItem &source : group.items) {
            NavItem row;
            row.title = source.title ? *source.title : source.altTitle.value_or(QString());
            row.itemIndex = item;
            row.level = 1;
            row.current = position && position->section == 1 && position->item == item;
            const quint8 icon = iconFor(row.title, source.image, false);
            // Sources without a matching word, or with their own artwork, fall back to 55; a main
            // section may stay without an icon.
            setIcon(row, icon == iconNone ? 55 : icon, icons);
            rows.append(std::move(row));
            ++item;
        }
    }
    return rows;
}

quint64 navFingerprint(const QList<NavItem> &rows)
{
    Fingerprint f;
    fingerprintRows(f, rows);
    return f.finish();
}

QList<MainSection> mainSections(const QList<NavEntry> &entries)
{
    QList<MainSection> sections;
    for (const NavEntry &entry : entries)
        sections.append(MainSection{mainSectionTitle(entry.name), entry.name});
    return sections;
}

QList<SourceGroup> sourceGroups(const bluos::Screen &sources)
{
    QList<SourceGroup> groups;
    // Empty sections are kept as well, so a group's number is also its section's number on the
    // screen.
    for (const bluos::ScreenSection &section : sources.sections) {
        SourceGroup group;
        group.title = section.title;
        // The section's links; a press on the heading's caption runs the first one.
        for (const bluos::ScreenButton &button : section.buttons)
            group.texts.append(button.text.value_or(QString()));
        for (const bluos::ScreenItem &item : section.items)
            group.items.append(SourceItem{item.title, item.text, item.image ? item.image : item.icon,
                                          item.action.has_value() || item.playAction.has_value()});
        groups.append(std::move(group));
    }
    return groups;
}

} // namespace corvale
