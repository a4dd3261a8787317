#include "corvale/publish/core_publisher.h"

#include "bluos/client/urls.h"
#include "bluos/documents/statusfields.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/grouping.h"
#include "corvale/core/player_table.h"
#include "corvale/publish/alarm_rows.h"
#include "corvale/publish/help.h"
#include "corvale/publish/settings_rows.h"
#include "corvale/publish/texts.h"
#include "corvale/queue/queue_screen.h"

#include <array>

namespace corvale {

PlayerItem playerItem(const PlayerCard &card)
{
    PlayerItem item;
    item.address = card.addressText;
    item.name = card.playerName;
    item.modelName = card.modelName;
    item.title = card.trackTitle;
    item.artist = card.trackArtist;
    item.album = card.trackAlbum;
    item.summaryLine = card.trackLine;
    item.serviceName = card.serviceLabel;
    item.upgradeLine = card.upgradeText;
    item.volume = card.volume;
    item.muted = card.muted;
    item.playing = card.playing;
    // The transport drives a player only while its answers are current and no upgrade runs.
    item.freshStatus = card.answering && !card.updating;
    item.upgrading = card.updating;
    return item;
}

CorePublisher::CorePublisher(AppWindow *window, Hooks hooks)
    : m_poster(window, hooks.iconUrl), m_hooks(std::move(hooks))
{
    // The queue pane's buttons come from the stored queue screen unless a test gives its own.
    if (!m_hooks.queueActions)
        m_hooks.queueActions = queueScreenActions;
    if (!m_hooks.queueBuilderMode)
        m_hooks.queueBuilderMode = [](const AppContext &context) { return context.state.queueBuilder; };
    if (!m_hooks.now)
        m_hooks.now = [] { return std::chrono::steady_clock::now(); };
}

void CorePublisher::publishPlayers(AppContext &context)
{
    using Target = UnderWayTarget;
    const PlayerRecord *chosenRecord = context.selected ? findPlayer(context, *context.selected) : nullptr;
    QList<PlayerCardInput> inputs;
    inputs.reserve(qsizetype(context.players.size()));
    for (const auto &[address, record] : context.players) {
        PlayerCardInput in;
        // What the user asked and the player has not yet shown is what the card shows.
        in.card = playerItem(cardAsAsked(record));
        in.syncStatus = record.lastSyncStatus ? &*record.lastSyncStatus : nullptr;
        PlayerCard related = record.card;
        groupRelation(related, address, record, context.selected, chosenRecord);
        in.grouped = related.grouped;
        in.canGroup = related.changeable;
        if (chosenRecord) {
            in.groupingUnderWay = chosenRecord->underWay.has(Target::Grouping{address});
            if (const auto grouped = chosenRecord->underWay.intended(Target::Grouping{address}))
                in.grouped = grouped->on;
            // The card keeps its button while its grouping is under way, so that it shows it.
            in.canGroup = in.canGroup || in.groupingUnderWay;
        }
        if (m_hooks.cardImage)
            in.image = m_hooks.cardImage(address, record);
        if (m_hooks.cardImageSource)
            in.imageSource = m_hooks.cardImageSource(address, record);
        inputs.append(std::move(in));
    }
    const PlayerNameLookup names = [&context](const PlayerAddress &address) -> std::optional<QString> {
        if (const PlayerRecord *record = findPlayer(context, address))
            return record->card.playerName;
        return std::nullopt;
    };
    m_poster.postPlayers(inputs, context.selected, names);
}

void CorePublisher::publishSelection(AppContext &context, const PlayerAddress &player, bool changed)
{
    if (changed) {
        if (const auto *details = context.state.page.as<PageKind::Details>(); details && details->player)
            publishPage(context);
        if (context.state.page.is<PageKind::Browse>() && context.state.screensPlayer
            && *context.state.screensPlayer != player)
            publishScreen(context);
    }
    if (context.selected && playerKnown(context, *context.selected))
        m_poster.postSelectedPlayer(context.selected->toString());
    publishQueue(context);
    publishNowPlaying(context);
}

void CorePublisher::publishNowPlaying(AppContext &context)
{
    const PlayerRecord *record = context.selected ? findPlayer(context, *context.selected) : nullptr;
    const bluos::Status *status = record && record->lastStatus ? &*record->lastStatus : nullptr;
    // A player that does not answer is shown where it last said it was: counting on would show a
    // position it may never have reached.
    const auto answeredAt = record && record->card.answering ? record->lastAnswerAt : std::nullopt;
    NowPlayingView view = nowPlayingView(status, answeredAt, m_hooks.now());
    // The shuffle, the repeat mode and the place in the track the user asked for show at once.
    if (record) {
        using Target = UnderWayTarget;
        const PlayerUnderWay &underWay = record->underWay;
        if (const auto shuffle = underWay.intended(Target::Shuffle{}))
            view.shuffle = shuffle->on;
        if (const auto repeat = underWay.intended(Target::Repeat{}))
            view.repeat = qint32(repeat->mode);
        if (const auto position = underWay.intended(Target::Position{}))
            view.position = view.length > 0 ? std::min(qint64(position->seconds), view.length) : position->seconds;
    }
    m_poster.postNowPlaying(view);
}

void CorePublisher::publishQueue(AppContext &context)
{
    QueueInput input;
    const PlayerRecord *record = context.selected ? findPlayer(context, *context.selected) : nullptr;
    if (context.selected) {
        input.player = *context.selected;
        if (m_hooks.queueActions)
            input.actions = m_hooks.queueActions(context, *context.selected);
    }
    input.builderMode = m_hooks.queueBuilderMode && m_hooks.queueBuilderMode(context);
    input.icons = m_hooks.iconUrl;
    // A queue put aside because the status named another one is being read again (or will be,
    // after a failed read): the pane keeps the rows it shows (and its place in them), with the
    // changes under way marked on them, until the new ones are there.
    const bool rereading =
        record && !record->cachedQueue && !record->queueReads->gaveUp && m_queueRowsOf == context.selected;
    m_queueRowsOf = record && (record->cachedQueue || rereading) ? context.selected : std::nullopt;
    QList<PendingQueueEdit> edits;
    if (record && (record->cachedQueue || rereading)) {
        const QueueShown &kept = record->queueShown;
        input.songs = record->cachedQueue ? &record->cachedQueue->song : &kept.songs;
        edits = record->underWay.queueEdits();
        input.edits = &edits;
        input.clearing = record->underWay.clearsQueue();
        input.queueId = record->cachedQueue ? record->cachedQueue->id : kept.id;
        input.length = record->cachedQueue ? record->cachedQueue->length : kept.length;
        input.status = record->lastStatus ? &*record->lastStatus : nullptr;
        input.keepLayout = rereading || record->underWay.changesQueue();
    }
    input.saving = record && record->underWay.has(UnderWayTarget::SavedPlaylist{});
    // From the choice of a player until its queue is known, the pane says that it is on its way;
    // once every read of it has failed, it does not.
    input.loading = record && !record->cachedQueue && !rereading && !record->queueReads->gaveUp;
    const QStringList fetch = m_poster.publishQueue(input, m_hooks.thumbnails);
    if (!fetch.isEmpty() && m_hooks.fetchThumbnails)
        m_hooks.fetchThumbnails(input.player, fetch);
}

void CorePublisher::publishScreen(AppContext &context)
{
    const std::optional<PlayerAddress> chosen = context.selected;
    const PlayerRecord *record = chosen ? findPlayer(context, *chosen) : nullptr;
    AppState &state = context.state;
    if (!state.page.is<PageKind::Browse>())
        return;

    const ShownScreen *top = state.topScreen();
    if (!top) {
        BrowsePage page;
        page.title = QStringLiteral("Browse");
        if (chosen && record && state.navPlayer == *chosen) {
            const bool upgrading = record->runningUpgrade || record->card.updating;
            page.empty = screensEmptyState(record->card.playerName, *chosen, upgrading, state.screensStatus);
        }
        // No list: nothing to page through and no letters.
        m_poster.postScreenBusy(false);
        publishBrowse(page, 0);
        publishJumpLetters(nullptr, {});
        return;
    }

    // Covers come from the player the screens were read from, while it is known.
    const std::optional<PlayerAddress> source = state.screensPlayer ? state.screensPlayer : chosen;
    RowContext rows;
    if (source && playerKnown(context, *source))
        rows.base = bluos::baseUrlOf(*source);
    rows.status = record && record->lastStatus ? &*record->lastStatus : nullptr;
    rows.peek = m_hooks.browseArt;
    ScreenView view = screenView(top->screen, applySectionOrder(top->screen, context.sectionOrder), rows);
    const bool noRows = view.page.entries.isEmpty() && view.page.chips.isEmpty();
    if (top->carriedText) {
        // A search's results: the earlier searches give way to them, also to none, which says so.
        if (!view.page.empty && noRows)
            view.page.empty = nothingFoundState(*top->carriedText);
    } else if (noRows || (state.searchUrl && top->path == *state.searchUrl)) {
        // Offered where a search is yet to be made: a screen with nothing else to show, or the
        // player's own search screen, whose rows are only hints.
        view.page.recentSearches = state.recentSearches;
    }
    view.page.canGoBack = state.screenStack.size() > 1;
    const quint64 identity = top->identity;

    m_poster.postScreenBusy(view.pageable);
    publishBrowse(view.page, identity);
    publishJumpLetters(top, view.letterIndex);
    if (m_poster.swapBrowseScrollScreen(identity))
        m_poster.postBrowseScroll(0);
}

ViewPoster::BrowsePost CorePublisher::publishBrowse(const BrowsePage &page, quint64 identity)
{
    return m_poster.postBrowse(page, identity, m_hooks.prefetch.get());
}

void CorePublisher::publishJumpLetters(const ShownScreen *top, const QList<LetterEntry> &letterIndex)
{
    QStringList letters;
    if (top && !top->screen.index.isEmpty()) {
        for (const bluos::IndexEntry &entry : top->screen.index)
            letters.append(entry.key);
    } else {
        for (const LetterEntry &entry : letterIndex)
            letters.append(entry.letter);
    }
    m_poster.postJumpLetters(letters);
}

namespace {

// The settings of a level as the user asked them: a value still on its way to the player stands in
// place of the one read.
std::vector<bluos::SettingsNode> valuesAsked(std::vector<bluos::SettingsNode> nodes, const PlayerUnderWay &underWay)
{
    for (bluos::SettingsNode &node : nodes) {
        if (auto *group = std::get_if<bluos::SettingsGroup>(&node.node)) {
            group->children = valuesAsked(std::move(group->children), underWay);
        } else if (auto *setting = std::get_if<bluos::Setting>(&node.node)) {
            if (const auto asked = underWay.intended(UnderWayTarget::Setting{setting->id}))
                setting->value = asked->value;
        }
    }
    return nodes;
}

// Which builder publishes each kind of page, by the page's number.
enum class Builder { BrowseScreen, Rows, Details, Report, Form, NowPlaying, Customise, Alarms };
constexpr std::array<Builder, std::variant_size_v<PageKind::Variant>> builders{
    Builder::BrowseScreen, // Browse
    Builder::Rows, // Settings
    Builder::Details, // Help
    Builder::Details, // Details
    Builder::Report, // Report
    Builder::Form, // PlayerForm
    Builder::NowPlaying, // NowPlaying
    Builder::Alarms, // Alarms
    Builder::Customise, // Customise
    Builder::Rows, // PlaylistPicker
    Builder::Rows, // Stations
    Builder::Rows, // PresetEditor
};

QString shareName(const bluos::ShareCheckbox &share)
{
    return share.label.isEmpty() ? share.name : share.label;
}

} // namespace

void CorePublisher::publishPage(AppContext &context)
{
    const AppState &state = context.state;
    // Typed texts keep their settings rows whatever the page says.
    const Builder builder = state.typedSettingsShown() ? Builder::Rows : builders.at(state.page.index());
    // The navigation column marks a row only while the page shows the browse screens.
    publishNav(context);
    // Posted on every call, before any rows: the panes follow the page even when a builder
    // ends up posting nothing.
    m_poster.postPaneFlags(state.page.is<PageKind::NowPlaying>(), state.page.is<PageKind::Customise>());
    switch (builder) {
    case Builder::BrowseScreen:
        publishSettings(context);
        publishScreen(context);
        break;
    case Builder::Rows:
        if (state.page.is<PageKind::PlaylistPicker>())
            publishPlaylistPicker(context);
        else if (state.page.is<PageKind::Stations>())
            publishStations(context);
        else if (state.page.is<PageKind::PresetEditor>())
            publishPresetEditor(context);
        else
            publishSettings(context);
        break;
    case Builder::Details:
        publishDetailsRows(context);
        break;
    case Builder::Report:
        publishReport(context);
        break;
    case Builder::Form:
        publishFormPage(context);
        break;
    case Builder::NowPlaying:
        publishSettings(context);
        break;
    case Builder::Customise:
        publishCustomise(context);
        break;
    case Builder::Alarms:
        publishAlarms(context);
        break;
    }
    m_poster.postPaneFlagsEnd();
}

void CorePublisher::publishPlaylistPicker(AppContext &context)
{
    const auto *page = context.state.page.as<PageKind::PlaylistPicker>();
    if (!page)
        return;
    m_poster.postRowsPage(page->title, playlistPickerRows(page->groups, page->naming, m_hooks.iconUrl),
                          context.settingsEditSerial);
}

void CorePublisher::publishPresetEditor(AppContext &context)
{
    const auto *page = context.state.page.as<PageKind::PresetEditor>();
    if (!page)
        return;
    m_poster.postRowsPage(QStringLiteral("Preset %1").arg(page->number),
                          presetEditorRows(page->name, page->plays, m_hooks.iconUrl), context.settingsEditSerial);
}

void CorePublisher::publishReport(AppContext &context)
{
    const auto *page = context.state.page.as<PageKind::Report>();
    if (!page)
        return;
    if (const auto *services = std::get_if<PageKind::Report::MusicServices>(&page->report)) {
        QStringList names;
        for (const bluos::ServiceEntry &service : services->services)
            names.append(service.name);
        m_poster.postRowsPage(QStringLiteral("Music Services"), musicServiceRows(names, m_hooks.iconUrl),
                              context.settingsEditSerial);
    } else if (const auto *shares = std::get_if<PageKind::Report::NetworkShares>(&page->report)) {
        QStringList names;
        for (const bluos::ShareCheckbox &share : shares->shares)
            names.append(shareName(share));
        m_poster.postRowsPage(QStringLiteral("Network shares"), networkShareRows(names, m_hooks.iconUrl),
                              context.settingsEditSerial);
    }
}

void CorePublisher::publishSettings(AppContext &context)
{
    const auto *page = context.state.page.as<PageKind::Settings>();
    if (!page || page->subPages.empty()) {
        m_poster.postCloseRowsPage();
        return;
    }
    const PageKind::SettingsSubPage &top = page->subPages.back();
    // Typed texts only count on the sub-page they were typed on.
    static const QMap<QString, QString> none;
    const QMap<QString, QString> &texts = context.state.typedSettingsShown() ? context.state.typedSettings.texts : none;

    // The sleep row follows the player's last status; without one no timer is set.
    const PlayerRecord *record = findPlayer(context, page->player);
    std::optional<quint32> sleep;
    if (record && record->lastStatus)
        sleep = bluos::sleepMinutes(*record->lastStatus);

    // The level is copied only while a write of the player is under way.
    const bool asked = record && !record->underWay.commands.isEmpty();
    const std::vector<bluos::SettingsNode> askedNodes =
        asked ? valuesAsked(top.document.nodes, record->underWay) : std::vector<bluos::SettingsNode>{};
    const QList<SettingItem> rows =
        settingsPageRows(asked ? askedNodes : top.document.nodes, sleep, texts, m_hooks.iconUrl);
    m_poster.postRowsPage(settingsPageTitle(top.title, top.document.nodes), rows, context.settingsEditSerial);
}

void CorePublisher::publishDetailsRows(AppContext &context)
{
    const PageKind &page = context.state.page;
    if (const auto *details = page.as<PageKind::Details>()) {
        const bool aboutChosen = details->player && details->player == context.selected;
        const PlayerRecord *record = aboutChosen ? findPlayer(context, *details->player) : nullptr;
        const bool starting = record && record->underWay.has(UnderWayTarget::Firmware{});
        m_poster.postRowsPage(details->title, detailsRows(details->lines, aboutChosen, m_hooks.iconUrl, starting),
                              context.settingsEditSerial);
    } else if (page.is<PageKind::Help>()) {
        const PlayerRecord *record = context.selected ? findPlayer(context, *context.selected) : nullptr;
        const bluos::SyncStatus *sync = record && record->lastSyncStatus ? &*record->lastSyncStatus : nullptr;
        m_poster.postRowsPage(QStringLiteral("Help"), helpRows(sync, m_hooks.iconUrl), context.settingsEditSerial);
    }
}

void CorePublisher::publishStations(AppContext &context)
{
    const auto *page = context.state.page.as<PageKind::Stations>();
    if (!page)
        return;
    QList<StationItem> rows;
    rows.reserve(page->stations.size());
    for (const CustomStation &station : page->stations)
        rows.append({station.name, station.url});
    m_poster.postStations(rows, page->editing);
}

void CorePublisher::publishAlarms(AppContext &context)
{
    const auto *page = context.state.page.as<PageKind::Alarms>();
    if (!page)
        return;
    const AlarmsPage &alarms = page->alarms;
    if (!alarms.sourceLevels.isEmpty()) {
        const AlarmSourceLevel &level = alarms.sourceLevels.back();
        m_poster.postCloseAlarmEditor();
        m_poster.postRowsPage(level.title, alarmSourceRows(level, m_hooks.iconUrl), context.settingsEditSerial);
        return;
    }
    m_poster.postAlarmEditor(alarms.editor);
    const PlayerRecord *record = findPlayer(context, page->player);
    if (alarms.editor) {
        // The editor's save or delete still on its way to the player.
        const auto waiting =
            record ? record->underWay.intended(UnderWayTarget::AlarmEditor{alarms.editSerial}) : std::nullopt;
        const AlarmEditorWaits waits = !waiting ? AlarmEditorWaits::Nothing
            : waiting->deletes                  ? AlarmEditorWaits::Deleting
                                                : AlarmEditorWaits::Saving;
        m_poster.postRowsPage(alarmEditorTitle(*alarms.editor),
                              alarmEditorRows(*alarms.editor, alarms.schedules, m_hooks.iconUrl, waits),
                              context.settingsEditSerial);
    } else {
        // A switch flipped and not yet answered shows where the user put it.
        QList<bluos::Alarm> shown = alarms.alarms;
        for (bluos::Alarm &alarm : shown) {
            if (const auto asked =
                    record ? record->underWay.intended(UnderWayTarget::AlarmSwitch{alarm.id}) : std::nullopt)
                alarm.enable = asked->on;
        }
        m_poster.postRowsPage(QStringLiteral("Alarms"), alarmListRows(shown, alarms.schedules, m_hooks.iconUrl),
                              context.settingsEditSerial);
    }
}

void CorePublisher::publishCustomise(AppContext &context)
{
    const auto *page = context.state.page.as<PageKind::Customise>();
    if (!page)
        return;
    QStringList names;
    names.reserve(page->entries.size());
    for (const CustomiseEntry &entry : page->entries)
        names.append(entry.name);
    // The player's own title for the page, spelled as the window spells its titles.
    m_poster.postCustomise(normalizeTitle(page->title), names);
}

void CorePublisher::publishFormPage(AppContext &context)
{
    const auto *page = context.state.page.as<PageKind::PlayerForm>();
    if (!page)
        return;
    m_poster.postRowsPage(page->title,
                          playerFormRows(page->note, playerFormFields(page->form), page->values,
                                         playerFormButtons(page->form), m_hooks.iconUrl),
                          context.settingsEditSerial);
}

void CorePublisher::publishUpgradeProgress(AppContext &context, const std::optional<PlayerAddress> &player)
{
    auto progressOf = [this](const PlayerAddress &address, const PlayerRecord &record) {
        const auto kept = m_upgrades.find(address);
        if (kept != m_upgrades.end())
            return kept->second;
        return UpgradeProgress{record.card.playerName, record.runningUpgrade->stage, 0};
    };
    if (player) {
        if (const PlayerRecord *record = findPlayer(context, *player); record && record->runningUpgrade) {
            m_poster.postUpgradeProgress(progressOf(*player, *record));
            return;
        }
    }
    for (const auto &[address, record] : context.players) {
        if (record.runningUpgrade) {
            m_poster.postUpgradeProgress(progressOf(address, record));
            return;
        }
    }
    m_poster.postUpgradeProgress(std::nullopt);
}

void CorePublisher::recordUpgradeProgress(AppContext &context, const PlayerAddress &player,
                                          const bluos::UpgradeStage::Stage &stage)
{
    // The record keeps only the stage's text; the banner also wants its name and percent.
    if (const PlayerRecord *record = findPlayer(context, player))
        m_upgrades[player] = upgradeProgress(stage, record->card.playerName);
    publishUpgradeProgress(context, player);
    publishPlayers(context);
}

void CorePublisher::endUpgradeProgress(AppContext &context, const PlayerAddress &player)
{
    if (m_upgrades.erase(player) == 0)
        return;
    publishUpgradeProgress(context, std::nullopt);
    publishPlayers(context);
}

void CorePublisher::showNowPlayingArt(const QUrl &art, const QUrl &backdrop, std::optional<QColor> tint)
{
    m_poster.postNowPlayingArt(art, backdrop, tint);
}

void CorePublisher::toast(const QString &text)
{
    m_poster.toast(text);
}

void CorePublisher::setOfferPlayerName(const QString &name)
{
    m_poster.setOfferPlayerName(name);
}

void CorePublisher::setFirmwarePlayerName(const QString &name)
{
    m_poster.setFirmwarePlayerName(name);
}

void CorePublisher::setLookingForPlayers(bool looking)
{
    m_poster.setLookingForPlayers(looking);
}

void CorePublisher::setLoading(bool loading)
{
    m_poster.setLoading(loading);
}

void CorePublisher::setWorking(bool working)
{
    m_poster.setWorking(working);
}

} // namespace corvale
