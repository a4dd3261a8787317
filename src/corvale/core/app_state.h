// What the main area shows and what the command loop remembers between commands.
#pragma once

#include "corvale/core/page_kind.h"
#include "corvale/core/player_address.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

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

// Only the fields the core's own arms use so far, plus those the polls and forgetting touch;
// the browse, queue, settings and alarm arms add theirs next to them.
struct AppState {
    PageKind page = PageKind::Browse{};
    quint64 pageSerial = 0;
    // Whose UI-schema screens the Browse page holds.
    std::optional<PlayerAddress> screensPlayer;
    quint64 listSerial = 0;
    std::optional<PlayerAddress> navPlayer;
    // Kept with navPlayer; the screen publisher chooses its empty-page text by it.
    int screensStatus = 0;
    std::map<PlayerAddress, NavChoice> navChoice;
    quint64 sourcesGeneration = 0;
    std::optional<quint64> navSourcesGeneration;
    std::optional<PlayerAddress> menuPlayer;
    std::optional<PlayerAddress> pendingUpdate;
    QStringList recentSearches;
    TypedSettings typedSettings;

    // Replaces the page and raises pageSerial; the old page's data goes with it.
    void setPage(PageKind next)
    {
        page = std::move(next);
        ++pageSerial;
    }
};

} // namespace corvale
