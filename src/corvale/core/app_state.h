// What the main area shows and what the command loop remembers between commands.
#pragma once

#include "bluos/documents/screen.h"
#include "corvale/core/page_kind.h"
#include "corvale/core/player_address.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <variant>

namespace corvale {

// The navigation entry last opened for a player.
struct NavChoice {
    qint32 section = 0;
    qint32 item = 0;
    quint64 sourcesGeneration = 0;
};

// Text typed into the rows of one settings sub-page, kept while that sub-page stays on screen.
struct TypedSettings {
    std::optional<PlayerAddress> player;
    std::optional<QString> subPageTitle;
    QMap<QString, QString> texts; // setting id -> typed text
};

// One screen on the Browse page's stack.
struct ShownScreen {
    QString path; // the request path it was read from
    bluos::Screen screen;
    std::optional<QString> carriedText; // a search-result screen's search text
    quint64 loadedRows = 0; // its rows as first read: the size of one part of a long list
    // Which screen this is: a new screen on top scrolls the list to its start and restarts the
    // prefetch. Given by AppState::pushScreen, never 0 there.
    quint64 identity = 0;
    // The navigation row the screen was opened under (AppState::pushScreen), which the mark
    // goes back to when the screen is on top again; none: no row.
    std::optional<NavChoice> navMark;
};

// How the last attempt to read the screens of the player named by navPlayer ended
// (AppState::screensStatus): the empty Browse page says which.
inline constexpr int screensNoAnswer = 0;
inline constexpr int screensTooLate = 1;
inline constexpr int screensMissing = 2;
// Not ended yet: a player chosen a moment ago is still being asked for its screens.
inline constexpr int screensLoading = 3;

// One entry of the player's configuration that the navigation's first section opens.
struct NavEntry {
    QString name; // the configuration item's id ("home", "search" ...)
    QString url;
    bool operator==(const NavEntry &) const = default;
};

// The configuration items kept as the navigation's own entries: browseEntries holds these only.
inline bool keepMainSection(const QString &key)
{
    return key == u"home" || key == u"search" || key == u"presets" || key == u"favourites";
}

// Which occurrence of a letter the last letter jump went to, in which list.
struct LetterCursor {
    std::optional<QString> letter;
    quint64 listSerial = 0;
    quint64 position = 0;
};

// A question a player's reply asks, with a few choices (each shaped like a screen button).
struct Question {
    QList<bluos::ScreenButton> choices;
    std::optional<QString> title;
    std::optional<QString> text;
    std::optional<bluos::ScreenAction> action; // kept with the question and shown with it
};

// An input choice that waits for the user to confirm switching away from what plays, with the
// navigation row it was chosen from (none: it came from the shown screen), which is marked only
// once the switch is confirmed.
struct PendingInputSwitch {
    PlayerAddress player;
    bluos::ScreenAction action;
    std::optional<NavChoice> navMark;
};

// Kept each time a screen is pushed by opening a page: the main area goes back to browsing
// for the screen only while the marker is armed and none of the three has moved since.
struct BrowseReturn {
    bool armed = false;
    quint64 listSerial = 0;
    quint64 selectionEpoch = 0;
    quint64 pageSerial = 0;
};

// The state the command loop's arms, the polls and the page tasks share.
struct AppState {
    PageKind page = PageKind::Browse{};
    quint64 pageSerial = 0;
    // Whose UI-schema screens the Browse page holds.
    std::optional<PlayerAddress> screensPlayer;
    quint64 listSerial = 0;
    std::optional<PlayerAddress> navPlayer;
    // Kept with navPlayer, together the screens wait record: the player whose screens are
    // awaited and how the last attempt ended (screensNoAnswer, screensTooLate, screensMissing).
    // The screen publisher chooses its empty-page text by it.
    int screensStatus = screensNoAnswer;
    std::map<PlayerAddress, NavChoice> navChoice;
    quint64 sourcesGeneration = 0;
    std::optional<quint64> navSourcesGeneration;
    // The read of a player's configuration, sources and home screen under way, by the selection
    // it was started under: asking again for the same player and selection waits on it instead
    // of reading everything twice.
    struct SourcesRead {
        PlayerAddress player;
        quint64 epoch = 0;
        quint64 generation = 0;
        // Begun while the player did not answer: likely to fail, so it stands for no later ask
        // once the player answers again.
        bool whileSilent = false;
    };
    std::optional<SourcesRead> sourcesReading;

    // The chosen player's configuration, as last read for configPlayer (none: not read).
    std::optional<PlayerAddress> configPlayer;
    QList<NavEntry> browseEntries;
    std::optional<bluos::Screen> sourcesScreen;
    std::optional<QString> searchUrl;
    std::optional<QString> queueMenuUrl;
    std::optional<QString> nowPlayingMenuUrl;
    std::optional<QString> queueUrl;

    // The context menu last opened and whose it is; kept after it closes, until the next one.
    std::optional<bluos::Screen> contextMenu;
    std::optional<PlayerAddress> menuPlayer;
    std::optional<Question> question;
    std::optional<PlayerAddress> questionPlayer;
    std::optional<PendingInputSwitch> pendingInputSwitch;
    BrowseReturn browseReturn;

    // Raised by each jump sent to the player; only the newest jump's answer lands.
    quint64 jumpSerial = 0;
    LetterCursor letterCursor;
    // A read of the next part of the list runs; another was asked for meanwhile.
    bool loadingMoreRows = false;
    bool moreRowsWanted = false;
    // A read of the part before the first loaded row runs (a list entered by a jump).
    bool loadingEarlierRows = false;
    // The list and jump (listSerial, jumpSerial) whose earlier part could not be read: not asked
    // for again until one of them moves, so a failing player is not asked at every scroll step.
    std::optional<std::pair<quint64, quint64>> earlierRowsRefused;
    // The first row of the browse list in view, as the window last reported it.
    quint64 firstShownRow = 0;
    // The list and jump (listSerial, jumpSerial) that had rows put in front of it, until the
    // window reports the rows in view moved down with them: a report made before it had them
    // still names the list's top.
    std::optional<std::pair<quint64, quint64>> earlierRowsPut;
    std::optional<PlayerAddress> pendingUpdate;
    // A page of the queue is being read (one at a time, for every player together).
    bool loadingMoreQueue = false;
    // The queue screen last read and whose it is: the queue pane's actions.
    std::optional<std::pair<PlayerAddress, bluos::Screen>> queueScreen;
    // The queue builder mode: links that would play a track at once add it to the queue instead.
    bool queueBuilder = false;
    QStringList recentSearches;
    TypedSettings typedSettings;

    // The Browse page's screens of screensPlayer; the last one is shown.
    QList<ShownScreen> screenStack;
    // Raised by every push; the pushed screen takes the new value as its identity.
    quint64 screensOpened = 0;

    const ShownScreen *topScreen() const { return screenStack.isEmpty() ? nullptr : &screenStack.constLast(); }
    // The identity of the screen on top; 0 with none.
    quint64 shownScreenIdentity() const { return screenStack.isEmpty() ? 0 : screenStack.constLast().identity; }
    // Puts a screen on top under a new identity and the navigation row marked now.
    ShownScreen &pushScreen(ShownScreen entry)
    {
        entry.identity = ++screensOpened;
        entry.navMark.reset();
        if (screensPlayer) {
            if (const auto mark = navChoice.find(*screensPlayer); mark != navChoice.end())
                entry.navMark = mark->second;
        }
        screenStack.append(std::move(entry));
        return screenStack.last();
    }
    // The navigation mark follows the screen on top: a screen under others that shows again
    // brings back the row it was opened under.
    void markTopScreen()
    {
        if (!screensPlayer)
            return;
        const ShownScreen *top = topScreen();
        if (top && top->navMark)
            navChoice[*screensPlayer] = *top->navMark;
        else
            navChoice.erase(*screensPlayer);
    }

    // Replaces the page and raises pageSerial; the old page's data goes with it.
    void setPage(PageKind next)
    {
        page = std::move(next);
        ++pageSerial;
    }

    // Whether the typed settings texts belong to what is shown: the same player's settings page
    // with the same top sub-page (two untitled sub-pages count as the same).
    bool typedSettingsShown() const
    {
        const auto *settings = page.as<PageKind::Settings>();
        if (!settings || settings->subPages.empty())
            return false;
        return typedSettings.player == settings->player
            && typedSettings.subPageTitle == settings->subPages.back().title;
    }
};

} // namespace corvale
