// What the core asks of the window's publishers. The publishers turn the shared state into
// the window's properties and models and post closures to the GUI thread; the core only says
// when. Every call is made on the core thread, with no lock held.
#pragma once

#include "bluos/documents/replies.h"
#include "corvale/core/player_address.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvale {

class AppContext;

class Publisher {
public:
    virtual ~Publisher() = default;

    virtual void publishPlayers(AppContext &context) = 0;
    // The chosen player's views (queue, now playing, navigation); changed: the choice moved.
    virtual void publishSelection(AppContext &context, const PlayerAddress &player, bool changed) = 0;
    virtual void publishNowPlaying(AppContext &context) = 0;
    virtual void publishQueue(AppContext &context) = 0;
    virtual void publishScreen(AppContext &context) = 0;
    virtual void publishPage(AppContext &context) = 0;
    virtual void publishSettings(AppContext &context) = 0;
    virtual void publishDetailsRows(AppContext &context) = 0;
    // The navigation column, from the held configuration and sources screen.
    virtual void publishNav(AppContext &context) = 0;
    // The open question, or that none is open (the question modal closes).
    virtual void publishQuestion(AppContext &context) = 0;
    // Opens the context menu last kept, with its image when the artwork cache already has it.
    virtual void publishMenu(AppContext &context) = 0;
    // A stage the upgrade monitor read and marked in the player's record is shown; the end of
    // the monitor, once the record is unmarked, takes it away again.
    virtual void recordUpgradeProgress(AppContext &context, const PlayerAddress &player,
                                       const bluos::UpgradeStage::Stage &stage) = 0;
    virtual void endUpgradeProgress(AppContext &context, const PlayerAddress &player) = 0;
    // switch-input-name: asks the user to confirm switching to that input.
    virtual void askSwitchInput(const QString &name) = 0;
    // Scrolls the browse list to a row, even to the row it was last sent to.
    virtual void scrollBrowse(int row) = 0;
    // jump-serial: a letter jump landed.
    virtual void bumpJumpSerial() = 0;

    // The chosen player's cover as the now-playing view shows it: the picture and its backdrop
    // (image:// URLs, empty for none) and the colour drawn from it (none: the theme's own).
    virtual void showNowPlayingArt(const QUrl &art, const QUrl &backdrop, std::optional<QColor> tint) = 0;

    // The toast line; raises toast-serial.
    virtual void toast(const QString &text) = 0;
    // offer-player-name: the player named in the firmware offer (empty: no offer).
    virtual void setOfferPlayerName(const QString &name) = 0;
    // firmware-player-name: the player named in the update confirmation.
    virtual void setFirmwarePlayerName(const QString &name) = 0;
    // looking-for-players: a discovery sweep is running.
    virtual void setLookingForPlayers(bool looking) = 0;
    // loading: a read the user waits for has been pending for a moment.
    virtual void setLoading(bool loading) = 0;
    // working: a command the user gave has been under way for a moment.
    virtual void setWorking(bool working) = 0;
};

// Publishes nothing; for a core that runs without a window.
class SilentPublisher : public Publisher {
public:
    void publishPlayers(AppContext &) override {}
    void publishSelection(AppContext &, const PlayerAddress &, bool) override {}
    void publishNowPlaying(AppContext &) override {}
    void publishQueue(AppContext &) override {}
    void publishScreen(AppContext &) override {}
    void publishPage(AppContext &) override {}
    void publishSettings(AppContext &) override {}
    void publishDetailsRows(AppContext &) override {}
    void publishNav(AppContext &) override {}
    void publishQuestion(AppContext &) override {}
    void publishMenu(AppContext &) override {}
    void recordUpgradeProgress(AppContext &, const PlayerAddress &, const bluos::UpgradeStage::Stage &) override {}
    void endUpgradeProgress(AppContext &, const PlayerAddress &) override {}
    void askSwitchInput(const QString &) override {}
    void scrollBrowse(int) override {}
    void bumpJumpSerial() override {}
    void showNowPlayingArt(const QUrl &, const QUrl &, std::optional<QColor>) override {}
    void toast(const QString &) override {}
    void setOfferPlayerName(const QString &) override {}
    void setFirmwarePlayerName(const QString &) override {}
    void setLookingForPlayers(bool) override {}
    void setLoading(bool) override {}
    void setWorking(bool) override {}
};

} // namespace corvale
