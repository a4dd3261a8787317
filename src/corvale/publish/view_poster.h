// The posting half of the publishers: takes the views the pure builders compute, skips those
// whose fingerprint matches the last post, and writes the rest into the window on its own
// thread through queued closures. Callable from any thread; the posts of one view reach the
// window in the order their fingerprints were taken.
#pragma once

#include "bluos/documents/replies.h"
#include "corvale/publish/browse.h"
#include "corvale/publish/fingerprint.h"
#include "corvale/publish/icon_url.h"
#include "corvale/publish/letters.h"
#include "corvale/publish/menus.h"
#include "corvale/publish/nav.h"
#include "corvale/publish/now_playing.h"
#include "corvale/publish/pages.h"
#include "corvale/publish/players.h"
#include "corvale/publish/queue.h"
#include "corvale/publish/upgrade.h"

#include <QColor>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace corvale {

class AppWindow;
class PrefetchChannel;

// What the browse posts share with the closures that apply them: the lock held for a whole
// browse publish, the page's fingerprint, the fingerprints of the entries of the list last
// posted, and the revision the window's browse list had right after the last post was applied
// (so that a post of changed entries lands only on the list it was computed against).
struct BrowsePostState {
    QMutex lock;
    FingerprintCell fingerprint;
    QList<quint64> entries;
    std::atomic<int> shownRevision{-1}; // -1: nothing applied yet
};

class ViewPoster {
public:
    // `window` may be null (or go away): everything is computed and fingerprinted, nothing shown.
    explicit ViewPoster(AppWindow *window, IconUrl iconUrl = {});
    ViewPoster(const ViewPoster &) = delete;
    ViewPoster &operator=(const ViewPoster &) = delete;

    // Each returns whether a closure was posted.
    bool postNowPlaying(const NowPlayingView &view);
    // The now-playing cover, its backdrop and tint (none: the theme's colours); posted on every call.
    void postNowPlayingArt(const QUrl &art, const QUrl &backdrop, std::optional<QColor> tint);
    // Runs the whole queue publish under the queue's lock; returns the thumbnail links to fetch
    // again after the post (empty when nothing was posted).
    QStringList publishQueue(const QueueInput &input, const ThumbnailCache &cache, bool *posted = nullptr);
    bool postPlayers(const QList<PlayerCardInput> &players, const std::optional<PlayerAddress> &chosen,
                     const PlayerNameLookup &names);
    // Highlights the card with this address text and shows its player as the chosen one; leaves
    // both alone when no card has it.
    void postSelectedPlayer(const QString &addressText);
    // The navigation column; posted on every call.
    void postNav(const QList<NavItem> &rows);
    // Opens the context menu with these rows and header (image: empty for none).
    void postMenu(const MenuView &view, const QUrl &image);
    // Opens the question modal with this question, or closes it.
    void postQuestion(const std::optional<QuestionView> &view);
    // Opens the input-switch confirmation naming this input.
    void postSwitchInputName(const QString &name);
    // The stations page; posted on every call, each moving page-serial on by one.
    void postStations(const QList<StationItem> &rows, bool editing);
    // The upgrade banner: another player's progress or none clears it. Posted on every call.
    void postUpgradeProgress(const std::optional<UpgradeProgress> &progress);

    // A page of settings-style rows. `editSerial` is the settings edit serial the rows were
    // built with; a page whose fingerprint matches the last rows page only re-opens it, and one
    // built after an edit elsewhere (edit serial moved past the one shown) is always replaced.
    void postRowsPage(const QString &title, const QList<SettingItem> &rows, quint64 editSerial);
    void postCloseRowsPage();
    // Which panes of the main area are open. The alarm editor, My Stations and the rows page stay
    // as they are until `postPaneFlagsEnd`, and close then unless a post in between opened them
    // again: a page published anew keeps its view (and the field the user types in) instead of
    // being torn down and made again.
    void postPaneFlags(bool nowPlaying, bool customise);
    void postPaneFlagsEnd();
    // The alarm editor panel: shows this alarm's start, stop and days, or closes without one.
    // Posted on every call.
    void postAlarmEditor(const std::optional<bluos::Alarm> &alarm);
    void postCloseAlarmEditor();

    // The customise page's title and its section names; posted on every call.
    void postCustomise(const QString &title, const QStringList &sections);
    // The letter index of the browse list (the screen's own letters or those of the index),
    // collapsed for the jump bar; posted when they changed.
    bool postJumpLetters(const QStringList &letters);
    // After a letter jump: the list scrolls again even to the same letter.
    void bumpJumpSerial();
    // The edit serial of the rows page the window shows (stored when it replaces the rows).
    quint64 settingsOpenSerial() const { return m_settingsOpenSerial->load(); }
    // Keeps that serial in the core's own cell from now on, so that both sides see one value.
    void shareSettingsOpenSerial(std::shared_ptr<std::atomic<quint64>> serial)
    {
        QMutexLocker lock(&m_rowsPageLock);
        m_settingsOpenSerial = std::move(serial);
    }

    // --- Browse page ---
    enum class BrowsePost {
        Heading, // the page was unchanged: only its title and back flag were posted
        Replaced, // the whole list
        Changed, // only the entries that changed
    };
    // Posts the browse page of the screen `identity`. `prefetch` (may be null) learns the covers
    // of the rows posted, or only the screen serial when the page is unchanged.
    BrowsePost postBrowse(const BrowsePage &page, quint64 identity, PrefetchChannel *prefetch);
    // list-pageable: the shown list has a letter index of its own or more rows to fetch.
    void postScreenBusy(bool pageable);
    // Scrolls the browse list to `row`, even when it is already the row asked for last.
    void postBrowseScroll(int row);
    // Makes `identity` the screen the list shows; true when that is another screen than before
    // (or none is known), which sends the list back to its first row.
    bool swapBrowseScrollScreen(quint64 identity);
    // --- end of the browse page ---

    void toast(const QString &text);
    void setOfferPlayerName(const QString &name);
    void setFirmwarePlayerName(const QString &name);
    void setLookingForPlayers(bool looking);
    void setLoading(bool loading);
    void setWorking(bool working);

    // Forgets every fingerprint, so that the next publish of each view posts.
    void forgetFingerprints();
    // How many closures were posted so far (also those the window did not live to run).
    quint64 posts() const { return m_posts.load(); }

    // For the core's publisher, which keeps the queue's state with the rest of its own.
    QueueViewState &queueState() { return m_queueState; }

private:
    template <typename F>
    void post(F &&closure);

    QPointer<AppWindow> m_window;
    IconUrl m_iconUrl;
    std::atomic<quint64> m_posts{0};

    QMutex m_nowPlayingLock;
    FingerprintCell m_nowPlaying;
    FingerprintCell m_nowPlayingRows;
    QMutex m_queueLock;
    QueueViewState m_queueState;
    QMutex m_playersLock;
    FingerprintCell m_players;
    QMutex m_rowsPageLock;
    // The panes the publish under way has not opened again; read and written on the window's
    // thread only, by the posted closures.
    struct ClosingPanes {
        bool alarmEditor = false;
        bool stations = false;
        bool rowsPage = false;
    };
    std::shared_ptr<ClosingPanes> m_closing = std::make_shared<ClosingPanes>();
    FingerprintCell m_rowsPage;
    FingerprintCell m_jumpLetters;
    std::shared_ptr<BrowsePostState> m_browse = std::make_shared<BrowsePostState>();
    std::atomic<quint64> m_browseScrollScreen{0};
    // Written by the window's closures, read by the publishing thread.
    std::shared_ptr<std::atomic<quint64>> m_settingsOpenSerial = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace corvale
