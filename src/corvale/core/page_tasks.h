// The tasks that the page arms of the command loop start through a table: reading screens,
// menus, settings and pages, and acting on them. The loop decides and copies what each task
// needs; the task talks to the player and reports its own failures. An empty entry is skipped
// (the arm still changes what it changes at once). The arms call every other task directly.
//
// Every parameter is a value the task owns: no entry may keep a reference into the context
// past its first await. A lane turn is taken by the loop, in command order, and moved in.
#pragma once

#include "bluos/client/player_client.h"
#include "bluos/documents/pages.h"
#include "bluos/documents/replies.h"
#include "bluos/documents/screen.h"
#include "bluos/documents/settings.h"
#include "corvale/core/command.h"
#include "corvale/core/lane.h"
#include "corvale/core/player_address.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace corvale {

class AppContext;
using AppContextPtr = std::shared_ptr<AppContext>;

// What an opened screen does to the Browse page's screen stack.
enum class Placement {
    Replace, // the stack is cleared; the screen becomes its only one
    Push, // the screen goes on top
    ReplaceTop, // the screen takes the top screen's place
    NoScreen, // the action opens no screen (a queue or now-playing action)
};

// A read of the top screen's long list from an offset, for a letter or list-end jump. The
// answer lands only while the list (listSerial) and the jump (jumpSerial) are still current.
struct JumpRequest {
    QString url; // the top screen's
    quint64 listSerial = 0;
    PlayerAddress player;
    quint32 offset = 0;
    quint64 jumpSerial = 0;
};

// What a press on a row of a report page asks its task to do.
struct ReportAction {
    struct OpenPage {
        QString title;
        QString path;
        bool operator==(const OpenPage &) const = default;
    };
    struct PostRemoval {
        QString formAction;
        QString share; // the share's identifying text
        bool operator==(const PostRemoval &) const = default;
    };
    struct Nothing {
        bool operator==(const Nothing &) const = default;
    };
    std::variant<OpenPage, PostRemoval, Nothing> value = Nothing{};
    bool operator==(const ReportAction &) const = default;
};

// A player form as it is sent: the form as read, the user's values and the pressed button.
struct FormSubmission {
    QString title;
    bluos::WebForm form;
    QMap<QString, QString> values;
    QString buttonName;
    QString buttonValue;
    quint64 identity = 0; // of the form page
    PlayerAddress player;
};

// The preset being renamed on the preset editor page.
struct PresetEdit {
    PlayerAddress player;
    qint32 number = 0;
    QString name;
    std::optional<QString> plays;
    std::optional<QString> image;
};

struct PageTasks {
    // --- Browse: screens, sources, menus, list paging ---
    // Reads the chosen player's configuration and sources screen; `changed`: SourcesChanged.
    std::function<void(AppContextPtr, bluos::PlayerClient, PlayerAddress chosen, quint64 epoch,
                       quint64 sourcesGeneration, bool changed)>
        readSources;
    // A press on the service picker's row, on the Browse page.
    std::function<void(AppContextPtr, quint64 row)> chooseInput;
    std::function<void(AppContextPtr, PlayerAddress, QString url, Placement)> openPage;
    std::function<void(AppContextPtr, PlayerAddress, bluos::ScreenAction, Placement)> runAction;
    std::function<void(AppContextPtr, bluos::PlayerClient, QString uri, PlayerAddress chosen, quint64 epoch)> rowMenu;
    // Reads the next part of the top screen's list; clears AppState::loadingMoreRows when it ends.
    std::function<void(AppContextPtr, bluos::PlayerClient, QString link, quint64 listSerial, quint64 jumpSerial,
                       PlayerAddress chosen, quint64 epoch)>
        loadMoreScreen;
    std::function<void(AppContextPtr, bluos::PlayerClient, JumpRequest, bool toEnd)> jumpToLetter;
    // Opens a web link, as written, in the user's browser; the loop waits for it (a bounded
    // time) before it takes the next command.
    std::function<QCoro::Task<void>(AppContextPtr, QString link)> openInBrowser;

    // --- Settings, help and the player's own pages ---
    // `open` carries the payload's player for Group and Reload; `target` is whose settings are read.
    std::function<void(AppContextPtr, bluos::PlayerClient, std::optional<QString> key, SettingsOpen open, quint64 epoch,
                       PlayerAddress target)>
        readSettings;
    // A help page entry (0 the web link, 1 the upgrade check, 2 diagnostics).
    std::function<void(AppContextPtr, std::optional<bluos::PlayerClient>, quint64 entry,
                       std::optional<PlayerAddress> chosen, quint64 epoch)>
        checkUpgrade;
    std::function<void(AppContextPtr, LaneTurn, bluos::PlayerClient, QString value, bluos::Setting,
                       std::optional<QString> levelKey, PlayerAddress)>
        writeSettingJson;
    // `notTyped`: the value came from a switch, list or slider rather than typed text.
    std::function<void(AppContextPtr, LaneTurn, bluos::PlayerClient, bluos::Setting, QString value, PlayerAddress,
                       std::optional<QString> levelKey, bool notTyped)>
        changeSetting;
    // `chosenEpoch`: the selection epoch when the player was the chosen one, else none.
    std::function<void(AppContextPtr, std::optional<quint64> chosenEpoch, bluos::PlayerClient, bool reload,
                       PlayerAddress)>
        openServicesPage;
    std::function<void(AppContextPtr, std::optional<quint64> chosenEpoch, bluos::PlayerClient, bool reload,
                       PlayerAddress)>
        openSharesPage;
    std::function<void(AppContextPtr, bluos::PlayerClient, QString path, PlayerAddress, quint64 identity,
                       QString title)>
        openPlayerPage;
    std::function<void(AppContextPtr, LaneTurn, bluos::PlayerClient, FormSubmission)> submitForm;

    // --- Alarms ---
    std::function<void(AppContextPtr, LaneTurn, bluos::PlayerClient, PlayerAddress, quint32 alarmId, bool enable)>
        changeAlarmInLane;
    std::function<void(AppContextPtr, LaneTurn, bluos::PlayerClient, bluos::Alarm draft, PlayerAddress,
                       quint64 draftSerial)>
        saveAlarm;
    std::function<void(AppContextPtr, LaneTurn, bluos::PlayerClient, PlayerAddress, quint32 alarmId,
                       quint64 draftSerial)>
        deleteAlarm;
};

// Starts a task of the table; an entry not set yet starts nothing.
template <typename Task, typename... Args>
void startTask(const Task &task, Args &&...args)
{
    if (task)
        task(std::forward<Args>(args)...);
}

} // namespace corvale
