// Player replies read by hand: the alarm list, the firmware check, the upgrade progress and the
// radio station lists. They tolerate unknown elements, missing attributes and bad numbers, and
// fail only on broken XML, a wrong root, or a reply without the one element they need.
#pragma once

#include "bluos/documents/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace bluos {

struct Alarm {
    quint32 id = 0;
    std::array<bool, 7> days{}; // Sunday first
    quint8 hour = 0;
    quint8 minute = 0;
    std::optional<QString> end; // four digits, hour then minute
    quint32 duration = 0; // minutes
    quint32 volume = 0;
    bool fadein = false;
    bool shuffle = false;
    bool canShuffle = false;
    bool enable = false;
    bool useBackup = false;
    std::optional<QString> source;
    std::optional<QString> service;
    std::optional<QString> url;
    std::optional<QString> image;

    bool operator==(const Alarm &) const = default;
};

struct AlarmList {
    QList<Alarm> alarms;
    bool supportsEndTime = false;
};

struct UpgradeCheck {
    bool inProgress = false;
    bool available = false;
    std::optional<QString> version;
};

// What /SyncStatus says while a firmware update may be running: no stage when it answered with
// its ordinary status document (no update runs).
struct UpgradeStage {
    struct Stage {
        std::optional<QString> name;
        std::optional<QString> model;
        std::optional<quint32> step;
        std::optional<quint32> total;
        std::optional<quint32> percent;
        bool secondStage = false;
        bool error = false;
        bool abortable = false;
    };
    std::optional<Stage> stage;

    bool upgrading() const { return stage.has_value(); }
};

struct RadioStation {
    QString text;
    std::optional<QString> url; // percent-decoded
    std::optional<QString> image;
    std::optional<QString> key;
    std::optional<QString> service;
    std::optional<QString> category;
    bool isAudio = false; // playable; otherwise a folder to browse
};

struct RadioStations {
    QList<RadioStation> stations;
    std::optional<QString> service;
};

// Errors carry the texts that the client shows as a screen-document failure, such as
// "alarms: root is <status>".
DocumentResult<AlarmList> readAlarms(const QByteArray &body);
DocumentResult<UpgradeCheck> readUpgradeCheck(const QByteArray &body);
DocumentResult<UpgradeStage> readUpgradeStage(const QByteArray &body);
DocumentResult<RadioStations> readRadioStations(const QByteArray &body);

// Where a folder entry browses to ("/RadioBrowse?service=..&key=..&url=.."); none for a station
// that plays.
std::optional<QString> radioBrowsePath(const RadioStation &station);

} // namespace bluos
