#include "corvale/browse/run_action.h"

#include "bluos/documents/pages.h"
#include "bluos/documents/playlists.h"
#include "bluos/documents/screen_links.h"
#include "corvale/browse/add_preset.h"
#include "corvale/browse/browser.h"
#include "corvale/browse/menus.h"
#include "corvale/browse/navigation.h"
#include "corvale/browse/screen_tasks.h"
#include "corvale/browse/section_order.h"
#include "corvale/core/command_under_way.h"
#include "corvale/core/failures.h"
#include "corvale/core/lane.h"
#include "corvale/core/lookups.h"
#include "corvale/core/player_table.h"
#include "corvale/core/user_reads.h"
#include "corvale/queue/queue_edits.h"
#include "corvale/queue/queue_reading.h"
#include "log/log.h"

namespace corvale::browse {

namespace {

constexpr const char *logTarget = "corvale_gui";

// What every branch works with, fixed when the action starts.
struct ActionRun {
    AppContextPtr context;
    PlayerAddress player;
    bluos::ScreenAction action;
    OpenMode mode;
    QString link;
    bluos::PlayerClient client;
    // Whether the player was the chosen one when the action started, and the choice then.
    bool chosenAtStart = false;
    quint64 epoch = 0;

    // A page prepared for the player is shown only while the choice has not moved since.
    bool stillChosen() const { return chosenAtStart && context->selectionEpoch == epoch; }
    void showPage(PageKind page) const
    {
        context->state.setPage(std::move(page));
        context->showPage();
    }
};

QCoro::Task<void> openWebLink(AppContextPtr context, QString link)
{
    if (context->hooks.openInBrowser)
        co_await context->hooks.openInBrowser(context, std::move(link));
}

QCoro::Task<void> offerPlaylists(ActionRun run)
{
    // A page the user waits for: left or given up, it does not come.
    const UserRead userRead(run.context);
    const auto text = co_await run.client.getText(run.link, {}, run.client.limits().request);
    if (!userRead.wanted())
        co_return;
    AppContext &ctx = *run.context;
    const QString nowhere = QStringLiteral("Nowhere to put this track");
    if (!text) {
        CLOG_DEBUG(logTarget, QStringLiteral("no playlist options: %1").arg(text.error().text()));
        ctx.toast(nowhere);
        co_return;
    }
    auto options = bluos::readPlaylistOptions(text.value());
    if (!options) {
        CLOG_DEBUG(logTarget, QStringLiteral("no playlist options: %1").arg(options.error().message));
        ctx.toast(nowhere);
        co_return;
    }
    const bool somewhere =
        std::any_of(options->groups.cbegin(), options->groups.cend(),
                    [](const bluos::PlaylistGroup &g) { return g.create || !g.playlists.isEmpty(); });
    if (!somewhere) {
        ctx.toast(nowhere);
        co_return;
    }
    if (!run.stillChosen())
        co_return;
    PageKind::PlaylistPicker picker;
    picker.player = run.player;
    picker.serial = ++ctx.alarmEditSerial;
    picker.title = titleOrAddToPlaylist(run.action);
    for (const bluos::PlaylistGroup &group : std::as_const(options->groups)) {
        PlaylistGroup shown;
        shown.serviceDisplayName = group.serviceName;
        shown.serviceName = group.service;
        shown.canCreate = group.create;
        for (const bluos::PlaylistOption &playlist : group.playlists)
            shown.playlists.append(PlaylistEntry(playlist.name, playlist.id));
        picker.groups.append(std::move(shown));
    }
    picker.addPath = options->urlPath;
    picker.addQuery = options->requestParameters;
    run.showPage(std::move(picker));
}

QCoro::Task<void> showTechnicalInfo(ActionRun run)
{
    const UserRead userRead(run.context);
    const auto rows = co_await run.client.getReportTable(run.link);
    if (!userRead.wanted())
        co_return;
    AppContext &ctx = *run.context;
    const QString silent = QStringLiteral("The player said nothing about this file");
    if (!rows) {
        CLOG_DEBUG(logTarget, QStringLiteral("no technical info: %1").arg(rows.error().text()));
        ctx.toast(silent);
        co_return;
    }
    QList<bluos::DetailLine> lines = bluos::pages::detailLines(rows.value());
    if (lines.isEmpty()) {
        ctx.toast(silent);
        co_return;
    }
    if (!run.stillChosen())
        co_return;
    PageKind::Details details;
    details.title = titleOrInfo(run.action);
    details.lines = std::move(lines);
    details.openedFrom = ctx.state.page.is<PageKind::NowPlaying>() ? PageKind::Details::OpenedFrom::NowPlaying
                                                                   : PageKind::Details::OpenedFrom::Browse;
    run.showPage(std::move(details));
}

// Browse and ContextBrowse: a screen, or a result page the action's result type names.
QCoro::Task<void> screensAndResults(ActionRun run)
{
    const QString resultType = run.action.resultType.value_or(QString());
    if (resultType == u"AddToPlaylistOptions")
        co_await offerPlaylists(std::move(run));
    else if (resultType == u"BriefInfo")
        co_await showTechnicalInfo(std::move(run));
    else if (resultType == u"Info")
        co_await openWebLink(run.context, browserLink(run.client, run.link));
    else
        co_await openPage(run.context, run.player, run.link, run.mode);
}

QCoro::Task<void> addPlayingAsPreset(ActionRun run)
{
    const std::optional<PresetSource> playing = presetFromStatus(*run.context, run.player);
    if (!playing) {
        run.context->toast(QStringLiteral(
            "Nothing is playing that can be a preset \u2014 open a station and choose Add preset from its menu"));
        co_return;
    }
    bluos::PresetInput item{playing->name, playing->streamUrl, std::nullopt};
    co_await addPreset(run.context, run.client, std::move(item));
    co_await refreshCurrentPage(run.context);
}

// The player's own routes, which screens link to as if they were screens.
QCoro::Task<void> deepLink(ActionRun run)
{
    AppContext &ctx = *run.context;
    const QString prefix = QStringLiteral("/music-service/");
    if (run.link.startsWith(prefix)) {
        // The service's name goes in as the link writes it.
        const QString path = QStringLiteral("/ui/BrowseObjects?service=") + run.link.mid(prefix.size())
            + QStringLiteral("&type=BrowseMenu&url=%2FBrowse");
        OpenMode push = OpenMode::Push{};
        co_await openPage(run.context, run.player, path, std::move(push));
        co_return;
    }
    if (run.link == u"/add-preset") {
        co_await addPlayingAsPreset(std::move(run));
        co_return;
    }
    if (run.link == u"/customise-screen") {
        const ShownScreen *top = ctx.state.topScreen();
        const QList<qsizetype> order = top ? applySectionOrder(top->screen, ctx.sectionOrder) : QList<qsizetype>();
        std::optional<PageKind::Customise> page = customisePage(top, order, run.action);
        if (!page || page->entries.size() < 2)
            ctx.toast(QStringLiteral("Nothing on this screen can be moved"));
        else
            run.showPage(std::move(*page));
        co_return;
    }
    if (const auto edit = bluos::parseEditPresetLink(run.link)) {
        if (run.stillChosen())
            run.showPage(PageKind::PresetEditor{run.player, qint32(edit->id), edit->preset.name, edit->preset.url,
                                                edit->preset.image});
        co_return;
    }
    if (const auto presetList = bluos::reorderPresetId(run.link)) {
        // Only the screens of this player, chosen all along, say which presets there are.
        const bool own = ctx.state.screensPlayer == run.player && ctx.selectionEpoch == run.epoch;
        PageKind::Customise page =
            reorderPresetsPage(own ? ctx.state.topScreen() : nullptr, run.player, qint32(*presetList));
        if (page.entries.size() < 2)
            ctx.toast(QStringLiteral("There are not enough presets to reorder"));
        else
            run.showPage(std::move(page));
        co_return;
    }
    if (auto preset = bluos::parseAddPresetLink(run.link)) {
        bluos::PresetInput item{std::move(preset->name), std::move(preset->url), std::move(preset->image)};
        co_await addPreset(run.context, run.client, std::move(item));
        if (run.action.refreshScreen)
            co_await refreshCurrentPage(run.context);
        co_return;
    }
    CLOG_DEBUG(logTarget, QStringLiteral("no equivalent for the route %1").arg(run.link));
    ctx.toast(QStringLiteral("%1 is not built yet").arg(run.action.title.value_or(run.link)));
}

// Webpage and Setting: the player's settings and services pages open as pages of this
// program; anything else in the browser.
QCoro::Task<void> settingsOrWebPage(ActionRun run)
{
    AppContext &ctx = *run.context;
    if (const std::optional<SettingsLink> settings = settingsLinkId(run.link)) {
        if (!run.chosenAtStart) {
            CLOG_DEBUG(logTarget, QStringLiteral("not opening settings for a player no longer chosen"));
            co_return;
        }
        ctx.send(Command::OpenSettings{settings->id, SettingsOpen::Root{}});
        co_return;
    }
    if (run.link.contains(u"%2Fservices") || run.link.contains(u"/services")) {
        ctx.send(Command::OpenServicesPage{run.player, false});
        co_return;
    }
    co_await openWebLink(run.context, browserLink(run.client, run.link));
}

// Whether the link clears the queue: its path is the player's /Clear.
bool clearsQueue(const QString &link)
{
    const qsizetype query = link.indexOf(u'?');
    return (query < 0 ? link : link.left(query)) == u"/Clear";
}

// PlayerLink, Add and Confirmation: a request to the player, whose reply may ask a question.
// Any of them may change the queue (an album played or added, a song to play next, a clear): it
// is a change of the queue under way, on the player's lane, and the queue is read back inside
// its turn, so that a song clicked meanwhile plays where the change leaves it.
QCoro::Task<void> playerRequest(ActionRun run)
{
    const bool clears = clearsQueue(run.link);
    // A clear asked while one is under way would only repeat it: every song is shown going.
    AskedCommand asked =
        askFor(run.context, run.player, UnderWayTarget::Queue{}, UnderWayIntent::QueueChange{std::nullopt, clears});
    if (!asked)
        co_return;
    CommandUnderWay underWay = asked.take();
    co_await underWay.turn();
    const QueueBeforeChange before = queueBeforeChange(*run.context, run.player);
    QString sent = run.link;
    bool queued = false;
    if (run.context->state.queueBuilder) {
        if (std::optional<QString> stripped = bluos::stripPlayNowFromLink(run.link)) {
            sent = std::move(*stripped);
            queued = true;
        }
    }
    const auto reply = co_await run.client.getActionReply(sent);
    AppContext &ctx = *run.context;
    if (!reply) {
        if (reply.error().interrupted())
            co_return;
        CLOG_WARN(logTarget, QStringLiteral("%1 failed: %2").arg(sent, reply.error().text()),
                  {"id", run.player.toString()});
        const QString what =
            run.action.title ? QStringLiteral("\"%1\"").arg(*run.action.title) : QStringLiteral("that action");
        if (reportFailure(run.context, run.player, what, reply.error()) != FailureKind::Dropped)
            co_return;
        // It may or may not have acted: what it holds now is read again.
        co_await queueReread(run.context, run.player, QueueReadCause::Changed);
        if (run.action.refreshScreen)
            co_await refreshCurrentPage(run.context);
        co_return;
    }
    if (const std::optional<bluos::Dialog> &dialog = reply.value()) {
        if (run.chosenAtStart)
            askQuestion(ctx, run.player, run.epoch, questionOf(*dialog));
        co_return;
    }
    if (queued)
        ctx.toast(QStringLiteral("Added to the end of the queue"));
    if (run.action.notification)
        ctx.toast(*run.action.notification);
    // Still in the turn: the queue as the request left it, before a song clicked meanwhile plays.
    underWay.readingBack();
    // A clear the player has not made yet still shows songs. (Named, not made inside the
    // co_await: GCC 12 destroys such a temporary twice.)
    const StillUndone undone = [clears](const QList<bluos::QueueSong> &songs) { return clears && !songs.isEmpty(); };
    co_await readBackQueue(run.context, run.player, before, undone, QStringLiteral("could not clear the queue"));
    if (run.action.refreshScreen)
        co_await refreshCurrentPage(run.context);
}

QString kindName(bluos::ActionKind kind)
{
    return kind == bluos::ActionKind::Reorder ? QStringLiteral("Reorder") : QStringLiteral("Unknown");
}

} // namespace

QCoro::Task<void> runAction(AppContextPtr context, PlayerAddress player, bluos::ScreenAction action, OpenMode mode)
{
    const std::optional<QString> link = action.link();
    if (!link)
        co_return;
    std::optional<bluos::PlayerClient> client = playerClient(*context, player);
    if (!client)
        co_return;
    const std::optional<SelectedPlayer> chosen = selectedPlayer(*context);
    ActionRun run{context,
                  player,
                  std::move(action),
                  std::move(mode),
                  *link,
                  std::move(*client),
                  chosen && chosen->address == player,
                  context->selectionEpoch};

    switch (run.action.kind) {
    case bluos::ActionKind::Browse:
    case bluos::ActionKind::ContextBrowse:
        co_await screensAndResults(std::move(run));
        break;
    case bluos::ActionKind::DeepLink:
        co_await deepLink(std::move(run));
        break;
    case bluos::ActionKind::Webpage:
    case bluos::ActionKind::Setting:
        co_await settingsOrWebPage(std::move(run));
        break;
    case bluos::ActionKind::PlayerLink:
    case bluos::ActionKind::Add:
    case bluos::ActionKind::Confirmation:
        co_await playerRequest(std::move(run));
        break;
    case bluos::ActionKind::Reorder:
    case bluos::ActionKind::Unknown:
        CLOG_DEBUG(logTarget, QStringLiteral("nothing to do for a %1 action").arg(kindName(run.action.kind)));
        break;
    }
}

QCoro::Task<void> runSourceGroupLink(AppContextPtr context, PlayerAddress player, qint64 group)
{
    const std::optional<bluos::Screen> &sources = context->state.sourcesScreen;
    const qint64 index = std::max<qint64>(group, 0);
    std::optional<bluos::ScreenAction> action = sources ? sectionButtonAction(*sources, index) : std::nullopt;
    if (!action)
        co_return;
    if (!action->title) {
        if (auto label = sourceGroupLabel(*sources, qsizetype(index)))
            action->title = std::move(label->second);
    }
    OpenMode push = OpenMode::Push{};
    co_await runAction(std::move(context), player, std::move(*action), std::move(push));
}

} // namespace corvale::browse
