// The core's Publisher, made of the view builders and the poster: it reads the shared state
// from the context (on the core thread, where everything in it lives), builds each view and
// leaves to the poster whether and what to post. What the state does not hold (the queue
// screen's actions, artwork) comes in through hooks.
#pragma once

#include "corvale/core/app_context.h"
#include "corvale/core/publisher.h"
#include "corvale/publish/nav.h"
#include "corvale/publish/view_poster.h"

#include <chrono>
#include <functional>
#include <memory>

namespace corvale {

class CorePublisher : public Publisher {
public:
    struct Hooks {
        IconUrl iconUrl;
        // The artwork memory cache as the queue sees it; absent: no thumbnails.
        ThumbnailCache thumbnails;
        // The thumbnail links a queue post found gone from the cache, to fetch again.
        std::function<void(const PlayerAddress &, const QStringList &)> fetchThumbnails;
        // A player card's picture and the link it came from.
        std::function<QUrl(const PlayerAddress &, const PlayerRecord &)> cardImage;
        std::function<std::optional<QString>(const PlayerAddress &, const PlayerRecord &)> cardImageSource;
        // The chosen player's queue-screen actions and the queue builder mode.
        std::function<QList<QueueScreenAction>(const AppContext &, const PlayerAddress &)> queueActions;
        std::function<bool(const AppContext &)> queueBuilderMode;
        // The artwork memory cache as the browse rows see it (no change of recency); absent: the
        // rows show no covers.
        ArtPeek browseArt;
        // The prefetch view that the browse posts keep up to date; absent: not kept.
        std::shared_ptr<PrefetchChannel> prefetch;
        // The clock the play position runs on; tests move it by hand.
        std::function<std::chrono::steady_clock::time_point()> now;
    };

    explicit CorePublisher(AppWindow *window, Hooks hooks = {});

    void publishPlayers(AppContext &context) override;
    void publishSelection(AppContext &context, const PlayerAddress &player, bool changed) override;
    void publishNowPlaying(AppContext &context) override;
    void publishQueue(AppContext &context) override;
    void publishScreen(AppContext &context) override;
    void publishPage(AppContext &context) override;
    void publishSettings(AppContext &context) override;
    void publishDetailsRows(AppContext &context) override;
    void publishNav(AppContext &context) override;
    void publishQuestion(AppContext &context) override;
    void publishMenu(AppContext &context) override;
    void askSwitchInput(const QString &name) override;
    void scrollBrowse(int row) override;
    void bumpJumpSerial() override;
    void showNowPlayingArt(const QUrl &art, const QUrl &backdrop, std::optional<QColor> tint) override;
    void toast(const QString &text) override;
    void setOfferPlayerName(const QString &name) override;
    void setFirmwarePlayerName(const QString &name) override;
    void setLookingForPlayers(bool looking) override;
    void setLoading(bool loading) override;
    void setWorking(bool working) override;

    // The browse page of the screen `identity` (0: no screen); only its heading when unchanged.
    ViewPoster::BrowsePost publishBrowse(const BrowsePage &page, quint64 identity);
    // The jump bar: the top screen's own letters, else those of the shown list's letter index.
    void publishJumpLetters(const ShownScreen *top, const QList<LetterEntry> &letterIndex);

    // My Stations, from the page's own list.
    void publishStations(AppContext &context);
    // The alarms page: the alarm list, the alarm editor or the picker of what an alarm plays.
    void publishAlarms(AppContext &context);
    // The customise pane's title and section names.
    void publishCustomise(AppContext &context);
    // The player-form page; also after a form field changed.
    void publishFormPage(AppContext &context);
    // The rows pages of the playlist picker, the preset editor and the music-services or
    // network-shares report. Like every builder, each posts nothing on another page.
    void publishPlaylistPicker(AppContext &context);
    void publishPresetEditor(AppContext &context);
    void publishReport(AppContext &context);
    // The upgrade banner: this player's running upgrade, else any player's, else cleared.
    void publishUpgradeProgress(AppContext &context, const std::optional<PlayerAddress> &player);
    // For the upgrade monitor, once it has marked the record: shows the stage it read on the
    // banner and the card; the end takes them away again.
    void recordUpgradeProgress(AppContext &context, const PlayerAddress &player,
                               const bluos::UpgradeStage::Stage &stage) override;
    void endUpgradeProgress(AppContext &context, const PlayerAddress &player) override;

    ViewPoster &poster() { return m_poster; }

    // Shares the context's settings serial with the poster, before the core can open a page.
    void attach(const AppContextPtr &context) { m_poster.shareSettingsOpenSerial(context->settingsOpenSerial); }

private:
    ViewPoster m_poster;
    Hooks m_hooks;
    // The navigation column last posted.
    FingerprintCell m_nav;
    // The full progress of each followed upgrade; the record keeps only its stage text.
    std::map<PlayerAddress, UpgradeProgress> m_upgrades;
    // The player whose queue rows the window shows; none while it shows none.
    std::optional<PlayerAddress> m_queueRowsOf;
};

// The card the players popup shows for a kept card (before the publisher's own lines).
PlayerItem playerItem(const PlayerCard &card);

} // namespace corvale
