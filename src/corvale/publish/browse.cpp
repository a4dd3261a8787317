/*
 * Turns a player's parsed screen into the page the window shows, and gives fingerprints that tell
 * whether a page or one of its entries has changed. screenView walks the sections in the order it
 * is given and sends their items through viewRow, gathering entries, chips, the info panel, the
 * search prompt and the letter index. flattenEntries then spreads the sections into the entries of
 * one list, entryFingerprint reduces such an entry to a number, and browseChange compares two
 * lists of these numbers by place. The functions keep no state between calls: what a row needs
 * from outside comes in through RowContext. The two empty-state functions word the pages that have
 * nothing to list.
 */
#include "corvale/publish/browse.h"

#include "bluos/client/urls.h"
#include "bluos/documents/statusfields.h"
#include "corvale/artwork/artwork_image.h"
#include "corvale/core/app_state.h"
#include "corvale/publish/fingerprint.h"
#include "corvale/publish/keyword_icons.h"
#include "corvale/publish/texts.h"

namespace corvale {

namespace {

// A present text that is not empty; players leave attributes empty as often as they drop them.
std::optional<QString> filled(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// The order of the arguments is their priority. An empty text is passed over like a missing one,
// and the result is an empty string when none is filled, so callers test with isEmpty().
QString firstFilled(std::initializer_list<std::optional<QString>> texts)
{
    for (const std::optional<QString> &text : texts) {
        if (text && !text->isEmpty())
            return *text;
    }
    return {};
}

std::optional<QString> actionTitle(const std::optional<bluos::ScreenAction> &action)
{
    return action ? action->title : std::nullopt;
}

// No action, an action without a link and an action with an empty link all give nullopt, so
// callers need only one test for "leads nowhere".
std::optional<QString> actionLink(const std::optional<bluos::ScreenAction> &action)
{
    return action ? filled(action->link()) : std::nullopt;
}

bool opensBrowseMenu(const std::optional<bluos::ScreenAction> &action)
{
    return action && action->uri && action->uri->contains(u"type=BrowseMenu");
}

// Items that stand for something to play: their icon comes only from their icon path.
bool trackLike(const bluos::ScreenItem &item)
{
    using bluos::ItemKind;
    // Other kinds are never track-like, whatever attributes they carry. For these three, a single
    // sign is enough: a type, track, duration or quality that is not empty, or a play action or
    // context menu.
    if (item.kind != ItemKind::Item && item.kind != ItemKind::Teaser && item.kind != ItemKind::Thumbnail)
        return false;
    return filled(item.objectType) || filled(item.attribute(QStringLiteral("track"))) || filled(item.duration)
        || filled(item.quality) || item.playAction || item.contextMenu;
}

// Without the player's base URL there is no cover at all, as the image path is resolved against
// it. The picture is filled only from the lookup, so a cover not yet in the cache still comes back
// with its link and edge and an empty picture.
std::optional<ArtRef> artRef(const std::optional<QString> &image, quint32 edge, const RowContext &context)
{
    if (!context.base || !image || image->isEmpty())
        return std::nullopt;
    ArtRef art;
    art.link = bluos::absoluteLink(*context.base, *image);
    art.edge = edge;
    if (context.peek)
        art.picture = context.peek(art.link, edge);
    return art;
}

void feedArt(Fingerprint &f, const std::optional<ArtRef> &art)
{
    // The presence mark goes in first, so that a row without a cover and a row whose cover has no
    // picture yet give different input.
    f.u64(art ? 1 : 0);
    if (!art)
        return;
    f.text(art->link);
    f.u32(art->edge);
    // A picture that arrived in the cache makes the row differ, so it is posted again.
    f.optionalText(art->picture.isEmpty() ? std::nullopt : std::optional<QString>(art->picture.toString()));
}

// The text of a section's link to the whole section: its first button, which a press on the
// heading's link runs; empty when that button leads nowhere.
QString sectionLinkText(const bluos::ScreenSection &section)
{
    // Only the first button is looked at: if it has no link the result is empty, even when a later
    // button has one.
    if (section.buttons.isEmpty() || !actionLink(section.buttons.first().action))
        return {};
    return normalizeTitle(section.buttons.first().text.value_or(QString()));
}

bool isDefaultName(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() || trimmed == u"BluOS player";
}

} // namespace

// Falls back from field to field, because items differ in which of them they fill. The icon is
// settled before the cover: a cover is asked for only when screenItemIcon gives none, so a row
// never has both.
ViewRow viewRow(const bluos::ScreenItem &item, int layout, qint32 index, const RowContext &context)
{
    using bluos::ItemKind;
    ViewRow row;
    row.index = index;
    // The context menu's link stands in when the action has none, so `plays` is judged by the link
    // that is left to use. `pressable` below is looser: it asks only that an action or a context
    // menu exists.
    const std::optional<QString> link =
        actionLink(item.action) ? actionLink(item.action) : actionLink(item.contextMenu);
    row.plays = link && bluos::actionPlays(*link);
    row.title = firstFilled({item.title, item.text, actionTitle(item.action)});
    // Only these two kinds have their wording normalized; other titles, such as those of tracks,
    // stay as the player sent them.
    if (item.kind == ItemKind::Footer || item.kind == ItemKind::CustomiseScreen)
        row.title = normalizeTitle(row.title);
    row.subtitle = firstFilled({item.subTitle, item.subSubTitle});
    row.track = item.attribute(QStringLiteral("track")).value_or(QString());
    row.badge = item.quality ? qualityBadge(*item.quality) : QString();

    // The facts are handed over raw, not through the fallbacks used for the row's own title, so
    // screenItemIcon can weigh each text and image by itself.
    ScreenItemFacts facts;
    facts.title = item.title;
    facts.altTitle = item.text;
    facts.actionTitle = actionTitle(item.action);
    facts.firstImage = item.image;
    facts.secondImage = item.icon;
    facts.opensBrowseMenu = opensBrowseMenu(item.action);
    facts.playable = trackLike(item);
    row.icon = screenItemIcon(layout, facts);
    if (row.icon == iconNone)
        row.art = artRef(item.image, layout == int(bluos::SectionKind::Row) ? artEdgeMedium : artEdgeThumb, context);

    row.pressable = item.action || item.contextMenu;
    // The item names a Status field and the value it must have. The row is marked only on an exact
    // match; without a status, or when the field is missing, `playing` stays false.
    if (item.nowPlayingMatch && context.status) {
        const std::optional<QString> value = bluos::statusField(*context.status, item.nowPlayingMatch->first);
        row.playing = value && *value == item.nowPlayingMatch->second;
    }
    row.selected = item.selected;
    row.hasExtra = item.playAction.has_value();
    row.hasMenu = item.contextMenu.has_value();
    return row;
}

// The positions in `order` index screen.sections directly, so they must come from this same
// screen. Entries keep that position, not their place in the shown order, so that they can be led
// back to their section.
ScreenView screenView(const bluos::Screen &screen, const QList<qsizetype> &order, const RowContext &context)
{
    using bluos::ItemKind;
    using bluos::SectionKind;
    ScreenView out;
    BrowsePage &page = out.page;

    if (screen.header) {
        const bluos::ScreenHeader &header = *screen.header;
        InfoPanel info;
        info.title = header.title.value_or(QString());
        info.subtitle = header.subTitle.value_or(QString());
        info.detail = header.subSubTitle.value_or(QString());
        info.image = artRef(header.image, artEdgeLarge, context);
        // An action without a label gets no button but keeps its number.
        for (qsizetype i = 0; i < header.buttons.size(); ++i) {
            const bluos::ScreenButton &button = header.buttons.at(i);
            const QString label = button.text.value_or(QString());
            // With the labels "Play", "" and "Shuffle", two buttons are added, numbered 0 and 2:
            // the number is the place in header.buttons, not in info.buttons.
            if (!label.isEmpty())
                info.buttons.append({label, qint32(i), iconFor(label, filled(button.icon), false)});
        }
        page.info = std::move(info);
    }

    // Counted before the main loop because the first list must already know whether another titled
    // one follows. One titled list is shown without a heading; with two, both get theirs. Titled
    // Row sections get a heading regardless of this count.
    qsizetype titledLists = 0;
    for (const bluos::ScreenSection &section : screen.sections) {
        if (section.kind == SectionKind::List && filled(section.title))
            ++titledLists;
    }

    std::optional<EmptyState> lastInfo;
    qint32 itemIndex = 0;
    for (qsizetype position : order) {
        const bluos::ScreenSection &section = screen.sections.at(position);
        const std::optional<QString> title = filled(section.title);
        const bool headed =
            title && (section.kind == SectionKind::Row || (section.kind == SectionKind::List && titledLists >= 2));
        const QString shownTitle = headed ? normalizeTitle(*title) : QString();

        QList<ViewRow> rows;
        for (const bluos::ScreenItem &item : section.items) {
            // Counted before the kind is looked at, so info panels and search items use up a
            // number too. A section of a Search item and two plain items gives rows 1 and 2, not 0
            // and 1. The count runs on across sections in the shown order, so finding an item by
            // its index means walking the same order.
            const qint32 index = itemIndex++;
            if (item.kind == ItemKind::InfoPanel) {
                EmptyState info;
                info.title = normalizeTitle(firstFilled({item.title, item.text}));
                info.text = normalizeTitle(item.attribute(QStringLiteral("subText")).value_or(QString()));
                const QString screenName = firstFilled({screen.title, screen.navigationTitle});
                if (const IconKind icon = iconFor(screenName, std::nullopt, false); icon != iconNone)
                    info.icon = icon;
                // A later info panel replaces an earlier one. It becomes no row, and reaches the
                // page only if there turn out to be no entries.
                lastInfo = std::move(info);
                continue;
            }
            if (item.kind == ItemKind::Search) {
                // The first search item with a "parameterName" sets the prompt; later ones are
                // passed over. The prompt is never left empty, as "Search" stands in when the item
                // has no wording.
                if (!page.searchPrompt && item.attribute(QStringLiteral("parameterName"))) {
                    const QString prompt = firstFilled({item.attribute(QStringLiteral("prompt")), item.title});
                    page.searchPrompt = prompt.isEmpty() ? QStringLiteral("Search") : prompt;
                }
                continue;
            }
            rows.append(viewRow(item, int(section.kind), index, context));
        }

        if (!rows.isEmpty()) {
            // Selector sections feed the chips and make no entry, so a page may have chips and
            // still count as having no entries for the empty state below.
            if (section.kind == SectionKind::SelectorMenu) {
                page.chips.append(rows);
            } else {
                const EntryKind kind = section.kind == SectionKind::Row ? EntryKind::Row : EntryKind::List;
                page.entries.append({kind, shownTitle, sectionLinkText(section), std::move(rows), qint32(position)});
            }
        } else if (title && actionLink(section.action)) {
            // A section without rows survives only if it has a title to show and a link to open;
            // otherwise it leaves no trace on the page.
            page.entries.append({EntryKind::Link, normalizeTitle(*title), QString(), {}, qint32(position)});
        }
    }

    if (const std::optional<QString> title = filled(screen.title)) {
        page.title = normalizeTitle(*title);
        if (const std::optional<QString> second = filled(screen.subTitle))
            page.title = QStringLiteral("%1 — %2").arg(page.title, *second);
    } else if (const std::optional<QString> name = filled(screen.navigationTitle)) {
        page.title = *name;
    } else {
        page.title = QStringLiteral("Browse");
    }

    if (page.entries.isEmpty())
        page.empty = lastInfo;

    out.pageable = !screen.index.isEmpty() || screenHasMore(screen);

    // The one long list is shown in the order of its letters, as the core jumps by them.
    if (const ScreenLetters letters = screenLetters(screen, order); letters.section >= 0) {
        // The order's numbers are used as places in entry.rows, which holds no info panels or
        // search items, so they must be counted over the same rows. With rows C, A, B the order 1,
        // 2, 0 gives A, B, C. The rows keep the index they were given, so after sorting the
        // indices need not ascend.
        for (BrowseEntry &entry : page.entries) {
            if (entry.position != letters.section)
                continue;
            QList<ViewRow> sorted;
            sorted.reserve(entry.rows.size());
            for (int at : letters.index.order)
                sorted.append(entry.rows.at(at));
            entry.rows = std::move(sorted);
        }
        out.letterIndex = letters.index.entries;
    }
    return out;
}

// An update under way outranks the status of the screens, since the player cannot be expected to
// send them meanwhile. A status that matches none of the named ones falls through to "is not
// responding".
EmptyState screensEmptyState(const QString &name, const PlayerAddress &address, bool upgrading, int screensStatus)
{
    const QString who = isDefaultName(name) ? QStringLiteral("the player at %1").arg(address.toString()) : name;
    EmptyState out;
    out.icon = playerIcon;
    if (upgrading) {
        out.title = QStringLiteral("%1 is installing an update").arg(who);
        out.text = QStringLiteral("Its screens will appear here once it has restarted — or choose another player.");
    } else if (screensStatus == screensTooLate) {
        out.title = QStringLiteral("%1 did not send its screens in time").arg(who);
        out.text = QStringLiteral(
            "It is answering, but they took too long. Choose it again to ask once more — or choose another player.");
    } else if (screensStatus == screensLoading) {
        out.title = QStringLiteral("Asking %1 for its screens").arg(who);
        out.text = QStringLiteral("They will appear here as soon as it sends them.");
    } else if (screensStatus == screensMissing) {
        out.title = QStringLiteral("Could not load %1's screens").arg(who);
        out.text = QStringLiteral(
            "It answered, but without them. Choose it again to ask once more — or choose another player.");
    } else {
        out.title = QStringLiteral("%1 is not responding").arg(who);
        out.text = QStringLiteral("Check that it is switched on and on this network. Its screens will appear here as "
                                  "soon as it answers — or choose another player.");
    }
    // Some titles begin with the player, and "the player at …" starts with a small letter; hence
    // the capital is put in once, after the title is built.
    out.title = capitalise(out.title);
    return out;
}

EmptyState nothingFoundState(const QString &text)
{
    EmptyState out;
    out.title = QStringLiteral("Nothing found for \"%1\"").arg(text);
    out.text = QStringLiteral("Check the spelling, or search for something else.");
    // The icon is looked up by the word "Search", not by the text searched for; if the lookup
    // gives none, the state has no icon.
    if (const IconKind icon = iconFor(QStringLiteral("Search"), std::nullopt, false); icon != iconNone)
        out.icon = icon;
    return out;
}

// Covers all fields of ViewRow. A new field must be fed here as well, or a row that differs only
// in it keeps its old fingerprint and counts as unchanged.
void feedViewRow(Fingerprint &f, const ViewRow &row)
{
    f.i32(row.index);
    f.flag(row.plays);
    f.text(row.title);
    f.text(row.subtitle);
    f.text(row.track);
    f.text(row.badge);
    f.text(row.extra);
    feedArt(f, row.art);
    f.optionalU8(row.icon != iconNone ? std::optional(row.icon) : std::nullopt);
    f.flag(row.noLetter);
    f.flag(row.pressable);
    f.flag(row.playing);
    f.flag(row.selected);
    f.flag(row.hasExtra);
    f.flag(row.hasMenu);
}

namespace {

// Shared by the page's and the single entry's fingerprint, so whatever is added here counts in
// both.
void feedEntry(Fingerprint &f, const BrowseEntry &entry)
{
    f.i32(qint32(entry.kind));
    f.text(entry.title);
    f.text(entry.detail);
    f.i32(entry.position);
    for (const ViewRow &row : entry.rows)
        feedViewRow(f, row);
}

} // namespace

quint64 browseFingerprint(const BrowsePage &page)
{
    Fingerprint f;
    f.text(page.title);
    f.flag(page.canGoBack);
    f.optionalText(page.searchPrompt);
    // The number of searches goes in ahead of their texts, which marks where this list ends and
    // the next part begins.
    f.u64(quint64(page.recentSearches.size()));
    for (const QString &search : page.recentSearches)
        f.text(search);
    f.u64(page.empty ? 1 : 0);
    if (page.empty) {
        f.text(page.empty->title);
        f.text(page.empty->text);
        f.optionalU8(page.empty->icon);
    }
    for (const ViewRow &chip : page.chips)
        feedViewRow(f, chip);
    for (const BrowseEntry &entry : page.entries)
        feedEntry(f, entry);
    f.u64(page.info ? 1 : 0);
    if (page.info) {
        const InfoPanel &info = *page.info;
        f.text(info.title);
        f.text(info.subtitle);
        f.text(info.detail);
        // The panel's image counts by its link and by whether its picture is there, so the page's
        // fingerprint changes once the picture arrives.
        f.flag(info.image && !info.image->picture.isEmpty());
        f.optionalText(info.image ? std::optional<QString>(info.image->link) : std::nullopt);
        f.u64(quint64(info.buttons.size()));
        for (const InfoButton &button : info.buttons) {
            f.text(button.label);
            f.i32(button.number);
            f.u8(button.icon);
        }
    }
    return f.finish();
}

// A titled list of three rows becomes four entries, a heading and one for each row; a titled strip
// of three tiles becomes two. The heading takes over the title, so the entries after it have none.
// All entries made from one section carry its position.
QList<BrowseEntry> flattenEntries(const QList<BrowseEntry> &entries)
{
    QList<BrowseEntry> out;
    for (const BrowseEntry &entry : entries) {
        if (entry.kind == EntryKind::Link || entry.kind == EntryKind::Heading) {
            out.append(entry);
            continue;
        }
        if (!entry.title.isEmpty())
            out.append({EntryKind::Heading, entry.title, entry.detail, {}, entry.position});
        if (entry.kind == EntryKind::Row) {
            out.append({EntryKind::Row, QString(), entry.detail, entry.rows, entry.position});
        } else {
            for (const ViewRow &row : entry.rows)
                out.append({EntryKind::List, QString(), QString(), {row}, entry.position});
        }
    }
    return out;
}

// The section's position and the rows' indices are part of the number, so the same row moved to
// another index counts as changed.
quint64 entryFingerprint(const BrowseEntry &entry)
{
    Fingerprint f;
    feedEntry(f, entry);
    return f.finish();
}

// Entries are compared place by place, without looking for moved ones. From {a, b} to {a, c, d}
// the changed places are 1 and 2. From {a, b} to {x, a, b} every place differs, so the list is
// replaced.
BrowseChange browseChange(const QList<quint64> &before, const QList<quint64> &after)
{
    BrowseChange out;
    // A shorter list is always replaced, as `changed` can name only places that exist in the new
    // one and so cannot express a removal.
    if (after.size() < before.size())
        return out;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (i >= before.size() || before.at(i) != after.at(i))
            out.changed.append(i);
    }
    // Also true when both lists are empty, since 0 equals 0. Equal lists that are not empty give
    // no replacement and no changed places, which means there is nothing to post.
    out.replace = out.changed.size() == after.size();
    if (out.replace)
        out.changed.clear();
    return out;
}

} // namespace corvale
