/*
 * Carries finished views to the window. Each method copies or moves what the window needs into a
 * closure, and post() hands that closure to postToGui. Several views keep a fingerprint of what
 * was last sent, so that a repeat is skipped or cut down. Where a lock guards such a fingerprint
 * it is held until the closure is posted, so closures are posted in the order in which the
 * fingerprints were taken. The closures share the closing marks, the browse state and the settings
 * serial with the poster, and forgetFingerprints makes the next views go out again.
 */
#include "corvale/publish/view_poster.h"

#include "corvale/artwork/prefetch_view.h"
#include "corvale/core/alarms_page.h"
#include "corvale/core/lookups.h"
#include "corvale/core/posttogui.h"
#include "corvale/publish/alarm_rows.h"
#include "corvale/publish/texts.h"
#include "corvale/window/app_window.h"
#include "log/log.h"

#include <QMutexLocker>

#include <utility>

namespace corvale {

ViewPoster::ViewPoster(AppWindow *window, IconUrl iconUrl) : m_window(window), m_iconUrl(std::move(iconUrl)) {}

// Wraps a closure so that it runs with the window or not at all: the QPointer turns null once the
// window is destroyed. The wrapper is mutable so that a closure can move its captured lists into
// the models. A closure must not run inside this call, because the browse closure can take a lock
// that its poster still holds. The counter also includes closures that are dropped later.
template <typename F>
void ViewPoster::post(F &&closure)
{
    ++m_posts;
    QPointer<AppWindow> window = m_window;
    postToGui(window.data(), [window, fn = std::forward<F>(closure)]() mutable {
        if (window)
            fn(*window);
    });
}

// Returns false when the view equals the last one and nothing is posted. The rows have a print of
// their own, which also goes into the print of the whole view, so a change in the rows alone is
// noticed too.
bool ViewPoster::postNowPlaying(const NowPlayingView &view)
{
    const quint64 rows = nowPlayingRowsFingerprint(view.rows);
    QMutexLocker lock(&m_nowPlayingLock);
    if (m_nowPlaying.unchanged(nowPlayingFingerprint(view, rows)))
        return false;
    // When only the position or another plain field has moved, the closure updates those fields
    // and leaves the row list untouched.
    const bool carried = !m_nowPlayingRows.unchanged(rows);
    post([view, carried](AppWindow &w) mutable {
        w.setPositionSecs(int(view.position));
        w.setLengthSecs(int(view.length));
        w.setPositionText(clockText(view.position));
        w.setLengthText(clockText(view.length));
        w.setCanSeek(view.canSeek);
        w.setShuffleOn(view.shuffle);
        w.setRepeatMode(view.repeat);
        w.setNowPlayingTitle(view.titleLine);
        w.setQualityLabel(view.qualityBadge);
        w.setNowPlayingSubtitle(view.qualityLine);
        if (carried)
            w.nowPlayingRows().replace(std::move(view.rows));
    });
    return true;
}

void ViewPoster::postNowPlayingArt(const QUrl &art, const QUrl &backdrop, std::optional<QColor> tint)
{
    post([art, backdrop, tint](AppWindow &w) {
        w.setNowPlayingArt(art);
        w.setNowPlayingThumb(backdrop);
        // Without a tint the window keeps its old colour value and only the flag goes off.
        if (tint)
            w.setArtTint(*tint);
        w.setHasArtTint(tint.has_value());
    });
}

// Returns the outcome's fetch list, or an empty one when there is no new view to post. `posted`
// may be null; it tells the caller which of the two happened, since the returned list can be empty
// either way.
QStringList ViewPoster::publishQueue(const QueueInput &input, const ThumbnailCache &cache, bool *posted)
{
    // Held over both the comparison with m_queueState and the post, so that two publishers cannot
    // post in the opposite order to their state changes.
    QMutexLocker lock(&m_queueLock);
    QueuePublish outcome = publishQueueView(input, cache, m_queueState);
    if (posted)
        *posted = outcome.view.has_value();
    if (!outcome.view)
        return {};
    QueueView &view = *outcome.view;
    QList<QueueAction> shortActions;
    QList<QueueAction> longActions;
    // Each action goes to exactly one of the two lists, and both keep the original order.
    for (QueueAction &action : view.actions)
        (isShortQueueLabel(action.label) ? shortActions : longActions).append(std::move(action));
    post([rows = std::move(view.rows), title = view.title, current = view.current, saving = view.saving,
          loading = view.loading, shortActions = std::move(shortActions),
          longActions = std::move(longActions)](AppWindow &w) mutable {
        w.queueRows().replace(std::move(rows));
        w.setQueueTitle(title);
        w.setQueueCurrent(current);
        w.setQueueSaving(saving);
        w.setQueueLoading(loading);
        w.queueActions().replace(std::move(shortActions));
        w.queueMoreActions().replace(std::move(longActions));
    });
    return outcome.fetch;
}

bool ViewPoster::postPlayers(const QList<PlayerCardInput> &players, const std::optional<PlayerAddress> &chosen,
                             const PlayerNameLookup &names)
{
    QMutexLocker lock(&m_playersLock);
    PlayersView view = playersView(players, chosen, names);
    if (m_players.unchanged(playersFingerprint(view, players)))
        return false;
    post([view = std::move(view)](AppWindow &w) mutable {
        // The selection is worked out inside the closure because it depends on the row the window
        // has selected at that moment, which can have changed since the post.
        const int before = w.selectedPlayer();
        std::optional<QString> previous;
        // The selected index may be -1 or lie beyond the list, in which case there is no previous
        // player to keep.
        if (before >= 0 && before < w.playerRows().count())
            previous = w.playerRows().at(before).address;
        // The addresses are collected before view.cards is moved into the model below.
        QStringList keys;
        keys.reserve(view.cards.size());
        for (const PlayerItem &card : std::as_const(view.cards))
            keys.append(card.address);
        const int index = playerRowIndex(keys, view.chosen, previous);
        w.playerExtraRows().replace(std::move(view.images));
        w.playerRows().replace(std::move(view.cards));
        // Set after the new cards are in, because the index counts rows of the new list.
        w.setChosenRow(index);
        w.setPlayersSummary(view.countLine);
    });
    return true;
}

// Selects a player by address, looked up in the rows present when the closure runs. An address
// that is not among them leaves the selection alone.
void ViewPoster::postSelectedPlayer(const QString &addressText)
{
    // No fingerprint is touched here; the lock keeps this post in order with the card lists from
    // postPlayers.
    QMutexLocker lock(&m_playersLock);
    post([addressText](AppWindow &w) {
        const QList<PlayerItem> &cards = w.playerRows().rows();
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards.at(i).address == addressText) {
                w.setChosenRow(int(i));
                return;
            }
        }
    });
}

void ViewPoster::postNav(const QList<NavItem> &rows)
{
    post([rows](AppWindow &w) mutable { w.navRows().replace(std::move(rows)); });
}

void ViewPoster::postMenu(const MenuView &view, const QUrl &image)
{
    post([rows = view.rows, title = view.title, subtitle = view.subtitle, image](AppWindow &w) mutable {
        w.setMenuSubtitle(subtitle);
        w.setMenuTitle(title);
        w.setMenuImage(image);
        w.menuRows().replace(std::move(rows));
        // Opened last, so that the menu appears with its texts and rows already in place.
        w.setMenuOpen(true);
    });
}

void ViewPoster::postQuestion(const std::optional<QuestionView> &view)
{
    // No question only closes the dialog; its old texts and choices stay until the next one
    // replaces them.
    if (!view) {
        post([](AppWindow &w) { w.setAskingOpen(false); });
        return;
    }
    post([choices = view->choices, title = view->title, text = view->text,
          focused = view->focused](AppWindow &w) mutable {
        w.setAskingTitle(title);
        w.setAskingText(text);
        w.setAskingChoice(focused);
        w.askingChoices().replace(std::move(choices));
        w.setAskingOpen(true);
    });
}

void ViewPoster::postSwitchInputName(const QString &name)
{
    post([name](AppWindow &w) { w.setSwitchInputName(name); });
}

void ViewPoster::postStations(const QList<StationItem> &rows, bool editing)
{
    post([rows = rows, editing, closing = m_closing](AppWindow &w) mutable {
        // Takes back the closing mark from postPaneFlags, so that postPaneFlagsEnd leaves this
        // page open.
        closing->stations = false;
        w.stationRows().replace(std::move(rows));
        w.setPageSerial(w.pageSerial() + 1);
        w.setStationsEditing(editing);
        w.setStationsOpen(true);
        w.setPageTitle(QStringLiteral("My Stations"));
        w.setCanGoBack(true);
    });
}

void ViewPoster::postUpgradeProgress(const std::optional<UpgradeProgress> &progress)
{
    // No progress empties both texts and sets the bar to 0.
    post([progress](AppWindow &w) {
        w.setUpgradeStage(progress ? progress->detail : QString());
        w.setUpgradeDetail(progress ? progress->stageText : QString());
        w.setUpgradeProgress(progress ? double(progress->progress) : 0.0);
    });
}

namespace {

// The shown row can be written in place: same row, same control, same control value.
bool sameControl(const SettingItem &shown, const SettingItem &next)
{
    if (shown.rowId != next.rowId || shown.kind != next.kind || shown.heading != next.heading)
        return false;
    // Compares just the value that the kind of control edits. Other differences, such as a new
    // label or detail, do not count as an answer and reach the row through the plain replace in
    // setSettingRows.
    if (next.kind == u"list")
        return shown.chosen == next.chosen;
    if (next.kind == u"range")
        return detail::sameValue(shown.value, next.value);
    if (next.kind == u"dual-range")
        return detail::sameValue(shown.value, next.value) && detail::sameValue(shown.upperValue, next.upperValue);
    if (next.kind == u"boolean")
        return shown.on == next.on;
    // The remaining kinds, such as "text", "button" and "link", have no value compared here.
    return true;
}

// Brings setting-rows up to date; true when the rows now hold the page as the window may edit it
// (another page, or an answer to the user's edits). Another page replaces the rows: its controls
// start anew and the keyboard goes back to the window. On the same page only the rows that differ
// change; after an answer (`force`: an edit moved the serial on, or a control's value or the
// rows' shape changed) every control also shows its row's value again, the refused ones included.
bool setSettingRows(AppWindow &w, const QString &title, QList<SettingItem> items, bool force)
{
    auto &model = w.settingRows();
    bool answered = force || model.count() != items.size();
    // Runs only when both lists have the same length, so the index is valid in each, and stops at
    // the first difference.
    for (qsizetype i = 0; !answered && i < items.size(); ++i)
        answered = !sameControl(model.at(int(i)), items.at(i));
    // An empty model never counts as the same page, so the first rows of a page go through reset()
    // when they count as an answer.
    const bool samePage = w.settingsOpen() && w.pageTitle() == title && model.count() > 0;
    if (answered && !samePage) {
        model.reset(std::move(items));
        w.setPageSerial(w.pageSerial() + 1);
        return true;
    }
    model.replace(std::move(items));
    // Comes after replace(), so that the controls are set from the new rows and not from the old
    // ones.
    if (answered)
        model.restate();
    return answered;
}

} // namespace

// Posts a settings page. editSerial is part of the fingerprint, so the page goes out again after
// an edit even when its rows are equal. Example: a switch is turned on and the player refuses; the
// rows are as before, but the serial went from 4 to 5, so the page is forced and the switch
// returns to off.
void ViewPoster::postRowsPage(const QString &title, const QList<SettingItem> &rows, quint64 editSerial)
{
    QMutexLocker lock(&m_rowsPageLock);
    const bool unchanged = m_rowsPage.unchanged(rowsPageFingerprint(title, editSerial, rows));
    // The stored serial moves on only when a closure has written an answer to the window. Until
    // then, further posts with the new serial are forced as well.
    const bool force = m_settingsOpenSerial->load() != editSerial;
    // An unchanged page carries no rows: the window keeps those it shows.
    QList<SettingItem> items;
    if (!unchanged)
        items = rows;
    post([title, items = std::move(items), unchanged, force, editSerial, openSerial = m_settingsOpenSerial,
          closing = m_closing](AppWindow &w) mutable {
        // Clears this page's closing mark even when the rows are unchanged, since the page is
        // still wanted.
        closing->rowsPage = false;
        if (!unchanged && setSettingRows(w, title, std::move(items), force))
            openSerial->store(editSerial);
        // Done for an unchanged page too, because the pane may have been closed or the title
        // replaced since the rows were sent.
        w.setSettingsOpen(true);
        w.setPageTitle(title);
        w.setCanGoBack(true);
    });
}

void ViewPoster::postCloseRowsPage()
{
    post([](AppWindow &w) { w.setSettingsOpen(false); });
}

// Begins a change of panes. It marks the alarm editor, stations and rows page for closing but does
// not close them; the posts for those pages clear their own mark, and postPaneFlagsEnd closes what
// is still marked. A pane that stays in use therefore does not close and reopen in between. The
// marks are read and written only inside closures, so the order of posting is what counts.
void ViewPoster::postPaneFlags(bool nowPlaying, bool customise)
{
    post([nowPlaying, customise, closing = m_closing](AppWindow &w) {
        w.setNowPlayingOpen(nowPlaying);
        w.setCustomiseOpen(customise);
        *closing = ClosingPanes{true, true, true};
        // Only ever turns the back button on; turning it off is left to the page posts.
        if (nowPlaying || customise)
            w.setCanGoBack(true);
    });
}

// Ends the change begun by postPaneFlags. If only postStations was posted in between, the alarm
// editor and the rows page close and the stations stay. Without a preceding postPaneFlags the
// marks are clear and nothing closes.
void ViewPoster::postPaneFlagsEnd()
{
    post([closing = m_closing](AppWindow &w) {
        if (closing->alarmEditor)
            w.setAlarmEditorOpen(false);
        if (closing->stations)
            w.setStationsOpen(false);
        if (closing->rowsPage)
            w.setSettingsOpen(false);
        *closing = ClosingPanes{};
    });
}

// Alarm editor

void ViewPoster::postAlarmEditor(const std::optional<bluos::Alarm> &alarm)
{
    if (!alarm) {
        postCloseAlarmEditor();
        return;
    }
    // Worked out here, so that the closure carries plain values and does not need the alarm
    // itself.
    const std::pair<int, int> stop = alarmStopTime(*alarm);
    const QList<bool> days(alarm->days.begin(), alarm->days.end());
    post([hour = int(alarm->hour), minute = int(alarm->minute), hasStop = alarm->end.has_value(), stop, days,
          daysText = alarmDaysText(alarm->days), closing = m_closing](AppWindow &w) {
        closing->alarmEditor = false;
        w.setAlarmEditorOpen(true);
        w.setAlarmExists(hasStop);
        w.setAlarmHour(hour);
        w.setAlarmMinute(minute);
        w.setAlarmEndHour(stop.first);
        w.setAlarmEndMinute(stop.second);
        w.alarmDays().replace(AppWindow::flagRows(days));
        w.setAlarmDaysText(daysText);
        // Initials and full names are separate lists in the same order, Sunday first, and must
        // stay aligned.
        w.dayInitials().replace(
            AppWindow::textRows({QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
                                 QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S")}));
        w.dayNames().replace(AppWindow::textRows(
            {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
             QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday")}));
    });
}

void ViewPoster::postCloseAlarmEditor()
{
    post([](AppWindow &w) { w.setAlarmEditorOpen(false); });
}

// End of the alarm editor

void ViewPoster::postCustomise(const QString &title, const QStringList &sections)
{
    post([title, sections](AppWindow &w) {
        w.setCustomiseTitle(title);
        w.customiseRows().replace(AppWindow::textRows(sections));
    });
}

bool ViewPoster::postJumpLetters(const QStringList &letters)
{
    // The comparison uses the collapsed letters, so a change that collapses to the same list posts
    // nothing.
    const QStringList shown = collapsedJumpLetters(letters);
    if (m_jumpLetters.unchanged(jumpLettersFingerprint(shown)))
        return false;
    post([shown](AppWindow &w) { w.jumpLetters().replace(AppWindow::textRows(shown)); });
    return true;
}

// Adds to the serial inside the closure, where the current value is known, so two quick calls move
// it by two.
void ViewPoster::bumpJumpSerial()
{
    post([](AppWindow &w) { w.setJumpSerial(w.jumpSerial() + 1); });
}

// --- Browse page ---

namespace {

// The fields a list row and a tile share (BrowseItem and ServiceRow name them alike). The
// picture is the row's icon when it has one, else its cover when cached.
template <typename Row>
void fillEntryFields(Row &out, const ViewRow &row, const IconUrl &iconUrl)
{
    out.title = row.title;
    out.subtitle = row.subtitle;
    out.trackText = row.track;
    out.gradeText = row.badge;
    // 255 is the icon value that stands for no icon.
    out.hasIcon = row.icon != 255;
    // A row with neither an icon nor art gets an empty URL.
    out.image = out.hasIcon ? iconImage(iconUrl, row.icon) : (row.art ? row.art->picture : QUrl());
    out.number = row.index;
    out.activatable = row.pressable;
    out.hasActions = row.hasMenu;
    out.heading = false;
    out.current = row.playing;
    out.playsNow = row.plays;
    out.isChosen = row.selected;
}

// A chip can always be pressed, whatever the row's own pressable flag says, and it carries no art
// or menu.
ServiceRow chipRow(const ViewRow &row, const IconUrl &iconUrl)
{
    ServiceRow out;
    out.title = row.title;
    out.hasIcon = row.icon != 255;
    out.image = iconImage(iconUrl, row.icon);
    out.number = row.index;
    out.activatable = true;
    out.isChosen = row.selected;
    return out;
}

// Builds one list item in one of three forms: a list entry puts its single row straight into the
// item, a link or heading fills only the section fields, and a row entry holds its rows as tiles.
// Even an entry without rows yields an item, so that item positions match entry positions.
BrowseItem browseItem(const BrowseEntry &entry, const IconUrl &iconUrl)
{
    BrowseItem item;
    switch (entry.kind) {
    case EntryKind::List:
        // Only the first row is used, so a list entry has to come in with one row, as part of the
        // flattened list.
        if (!entry.rows.isEmpty())
            fillEntryFields(item, entry.rows.first(), iconUrl);
        return item;
    case EntryKind::Link:
    case EntryKind::Heading:
        item.kind = int(entry.kind);
        item.sectionNumber = entry.position;
        item.sectionTitle = entry.title;
        item.sectionDetail = entry.detail;
        return item;
    case EntryKind::Row:
        break;
    }
    item.kind = int(entry.kind);
    item.sectionNumber = entry.position;
    for (const ViewRow &row : entry.rows) {
        ServiceRow tile;
        fillEntryFields(tile, row, iconUrl);
        item.items.append(std::move(tile));
    }
    return item;
}

// Collects the art links of an entry. Rows without art are left out, so there can be fewer links
// than tiles.
PrefetchRowArt prefetchArt(const BrowseEntry &entry)
{
    PrefetchRowArt art;
    art.tiles = entry.kind == EntryKind::Row;
    for (const ViewRow &row : entry.rows) {
        if (row.art)
            art.links.append(row.art->link);
    }
    return art;
}

} // namespace

// Posts a browse page in the smallest form that will do, and tells the caller which one it was. An
// equal page sends just its title and back button (Heading), a page close to the last one sends
// its changed rows (Changed), and any other sends the whole list (Replaced). `prefetch` may be
// null; otherwise it is told of the same change as the window.
ViewPoster::BrowsePost ViewPoster::postBrowse(const BrowsePage &page, quint64 identity, PrefetchChannel *prefetch)
{
    BrowsePostState &state = *m_browse;
    // Held to the end, because each change is worked out against the entries of the page posted
    // before it and has to be posted in that same order.
    QMutexLocker lock(&state.lock);
    const std::optional<QString> infoLink =
        page.info && page.info->image ? std::optional<QString>(page.info->image->link) : std::nullopt;
    if (state.fingerprint.unchanged(browseFingerprint(page))) {
        if (prefetch)
            prefetch->refresh(identity, infoLink);
        post([title = page.title, back = page.canGoBack](AppWindow &w) {
            w.setPageTitle(title);
            w.setCanGoBack(back);
        });
        return BrowsePost::Heading;
    }

    // From here on positions count flattened entries. The stored prints, the window's model and
    // the prefetch rows all use this numbering.
    const QList<BrowseEntry> shown = flattenEntries(page.entries);
    QList<quint64> prints;
    prints.reserve(shown.size());
    for (const BrowseEntry &entry : shown)
        prints.append(entryFingerprint(entry));
    const BrowseChange change = browseChange(state.entries, prints);
    // Stored at the time of posting, before the window has applied anything. The closure therefore
    // checks the model's revision before it applies a partial change.
    state.entries = prints;

    QList<BrowseItem> items;
    QList<qsizetype> positions;
    if (change.replace) {
        items.reserve(shown.size());
        for (const BrowseEntry &entry : shown)
            items.append(browseItem(entry, m_iconUrl));
    } else {
        // The two lists run in parallel: the item at index i belongs at positions[i] in the model.
        for (qsizetype at : change.changed) {
            items.append(browseItem(shown.at(at), m_iconUrl));
            positions.append(at);
        }
    }
    if (prefetch) {
        if (change.replace) {
            QList<PrefetchRowArt> rows;
            rows.reserve(shown.size());
            for (const BrowseEntry &entry : shown)
                rows.append(prefetchArt(entry));
            prefetch->replaceRows(identity, rows, infoLink);
        } else {
            QList<std::pair<qsizetype, PrefetchRowArt>> rows;
            for (qsizetype at : change.changed)
                rows.append({at, prefetchArt(shown.at(at))});
            // The full row count goes along because the changed rows alone do not tell how long
            // the list is now.
            prefetch->changeRows(identity, shown.size(), rows, infoLink);
        }
    }

    QList<ServiceRow> chips;
    QString serviceName;
    QUrl serviceIcon;
    bool chosen = false;
    for (const ViewRow &chip : page.chips) {
        chips.append(chipRow(chip, m_iconUrl));
        // The first selected chip names the service. With none selected, the name and icon are
        // sent empty, which clears those of the previous page.
        if (chip.selected && !chosen) {
            chosen = true;
            serviceName = chip.title;
            serviceIcon = iconImage(m_iconUrl, chip.icon);
        }
    }
    QList<ActionItem> buttons;
    if (page.info) {
        for (const InfoButton &b : page.info->buttons)
            buttons.append({iconImage(m_iconUrl, b.icon), b.label, b.number, b.number == 0});
    }
    // The empty state falls back to the plain information icon.
    const quint8 emptyIconKind = page.empty && page.empty->icon ? *page.empty->icon : quint8(25);
    const QUrl emptyIcon = iconImage(m_iconUrl, emptyIconKind);

    // The closure holds its own copy of the m_browse pointer, so the shared state is still there
    // when it runs.
    post([page, items = std::move(items), positions = std::move(positions), replace = change.replace,
          chips = std::move(chips), serviceName, serviceIcon, buttons = std::move(buttons), emptyIcon,
          state = m_browse](AppWindow &w) mutable {
        w.setServiceName(serviceName);
        w.setServiceIcon(serviceIcon);
        w.serviceRows().replace(std::move(chips));
        w.recentSearches().replace(AppWindow::textRows(page.recentSearches));
        w.setInfoTitle(page.info ? page.info->title : QString());
        w.setInfoSubtitle(page.info ? page.info->subtitle : QString());
        w.setInfoDetail(page.info ? page.info->detail : QString());
        w.setInfoImage(page.info && page.info->image ? page.info->image->picture : QUrl());
        w.infoButtons().replace(std::move(buttons));

        auto &model = w.browseRows();
        // A full list can be applied to any model, so only a partial change has to check the
        // revision. Both note the new revision afterwards for the next change to compare with.
        if (replace) {
            model.replace(std::move(items));
            state->shownRevision = model.revision();
        } else if (model.revision() != state->shownRevision) {
            // Someone else wrote the list: drop the change and make the next publish send it all.
            CLOG_DEBUG("corvale_gui", QStringLiteral("the browse list is not the one that was published"));
            state->fingerprint.clear();
            QMutexLocker relock(&state->lock);
            state->entries.clear();
        } else {
            // Positions have to ascend for the appends to land correctly. With 3 rows in the model
            // and changes at 1, 3 and 4, row 1 is overwritten, 3 is appended as the fourth row and
            // 4 as the fifth. Rows are never removed here, so a shorter list needs the full
            // replacement.
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (positions.at(i) < model.count())
                    model.setRow(int(positions.at(i)), items.at(i));
                else
                    model.append(items.at(i));
            }
            state->shownRevision = model.revision();
        }

        w.setEmptyTitle(page.empty ? page.empty->title : QString());
        w.setEmptyText(page.empty ? page.empty->text : QString());
        w.setEmptyIcon(emptyIcon);
        w.setPageTitle(page.title);
        w.setCanGoBack(page.canGoBack);
        w.setCanSearch(page.searchPrompt.has_value());
        // Without a prompt the old text stays in the window and only the search flag goes off.
        if (page.searchPrompt)
            w.setSearchPrompt(*page.searchPrompt);
    });
    return change.replace ? BrowsePost::Replaced : BrowsePost::Changed;
}

void ViewPoster::postScreenBusy(bool pageable)
{
    post([pageable](AppWindow &w) { w.setListPageable(pageable); });
}

void ViewPoster::postBrowseScroll(int row)
{
    // The row is set before the serial moves, so that it is in place when the serial changes. The
    // serial moves even for the same row, which makes a repeated request visible.
    post([row](AppWindow &w) {
        w.setBrowseScrollRow(row);
        w.setBrowseScrollSerial(w.browseScrollSerial() + 1);
    });
}

// Records the screen and returns true when it differs from the last one. After a 0, the calls 7,
// 7, 8 give true, false, true; identity 0 always gives true. The exchange is a single atomic step,
// so of two simultaneous calls with the same new identity only one gets true.
bool ViewPoster::swapBrowseScrollScreen(quint64 identity)
{
    const quint64 before = m_browseScrollScreen.exchange(identity);
    return identity == 0 || before != identity;
}

// --- end of the browse page ---

void ViewPoster::toast(const QString &text)
{
    post([text](AppWindow &w) { w.showToast(text); });
}

void ViewPoster::setOfferPlayerName(const QString &name)
{
    post([name](AppWindow &w) { w.setOfferPlayerName(name); });
}

void ViewPoster::setFirmwarePlayerName(const QString &name)
{
    post([name](AppWindow &w) { w.setFirmwarePlayerName(name); });
}

void ViewPoster::setLookingForPlayers(bool looking)
{
    post([looking](AppWindow &w) { w.setLookingForPlayers(looking); });
}

void ViewPoster::setWorking(bool working)
{
    post([working](AppWindow &w) { w.setWorking(working); });
}

void ViewPoster::setLoading(bool loading)
{
    post([loading](AppWindow &w) { w.setLoading(loading); });
}

// Makes the next publish of each fingerprinted view count as new, for when the window no longer
// holds what was sent. Each lock is released before the next is taken, so this method never holds
// two at once.
void ViewPoster::forgetFingerprints()
{
    {
        QMutexLocker lock(&m_nowPlayingLock);
        m_nowPlaying.clear();
        m_nowPlayingRows.clear();
    }
    {
        QMutexLocker lock(&m_queueLock);
        // Only the fingerprint is dropped; the rest of the queue state is kept.
        m_queueState.fingerprint.clear();
    }
    {
        QMutexLocker lock(&m_rowsPageLock);
        m_rowsPage.clear();
    }
    m_jumpLetters.clear();
    // Through a checked reference: GCC 12 otherwise warns of a store through a null pointer.
    if (BrowsePostState *browse = m_browse.get()) {
        QMutexLocker lock(&browse->lock);
        browse->fingerprint.clear();
        // Cleared together with the fingerprint; otherwise the next page would still be compared
        // with the old entries and could go out as a partial change.
        browse->entries.clear();
    }
    // With 0 stored, the next call of swapBrowseScrollScreen reports a new screen for any
    // identity.
    m_browseScrollScreen.store(0);
    QMutexLocker lock(&m_playersLock);
    m_players.clear();
}

} // namespace corvale
