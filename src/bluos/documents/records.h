// The records read from the players' mapped XML documents: /Status, /SyncStatus, /Playlist,
// /Presets and /ui/Configuration. An absent optional field is not the same as an empty text.
#pragma once

#include "bluos/documents/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace bluos {

// One action the player offers for what is playing (an <action> inside <actions>).
struct Action {
    QString name;
    std::optional<QString> url;
    std::optional<qint32> state;
    std::optional<qint32> interval;
    std::optional<QString> type;
};

struct Actions {
    QList<Action> action;
};

// A player's /Status reply. Numbers are read leniently: one that does not parse is absent.
struct Status {
    QString etag;
    std::optional<QString> state;
    std::optional<qint32> volume;
    std::optional<float> db;
    std::optional<quint8> mute;
    std::optional<quint8> shuffle;
    std::optional<quint8> repeat;
    std::optional<quint32> secs;
    std::optional<double> totlen;
    std::optional<quint8> canSeek;
    std::optional<QString> title1;
    std::optional<QString> title2;
    std::optional<QString> title3;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<QString> currentImage;
    std::optional<QString> stationImage;
    std::optional<QString> service;
    std::optional<QString> serviceType;
    std::optional<QString> serviceName;
    std::optional<QString> serviceIcon;
    std::optional<quint8> isFavourite;
    std::optional<QString> streamUrl;
    std::optional<QString> streamFormat;
    std::optional<QString> quality;
    std::optional<QString> fn;
    std::optional<QString> inputId;
    std::optional<quint32> song;
    std::optional<quint32> cursor;
    std::optional<quint32> pid;
    std::optional<quint32> prid;
    std::optional<quint32> sid;
    std::optional<quint32> indexing;
    std::optional<QString> sleep;
    std::optional<QString> syncStat;
    std::optional<Actions> actions;
};

// Whether a player's state says it plays: "play", or "stream" for a live stream.
bool playsNow(const Status &status);

// The group leader a player follows; `text` is the leader's IP address.
struct Master {
    std::optional<quint16> port;
    std::optional<bool> reconnecting;
    QString text;
};

// A player that follows this one.
struct Slave {
    std::optional<QString> id;
    std::optional<quint16> port;
};

struct ZoneOption {
    std::optional<bool> canHaveCentre;
    std::optional<bool> zoneMaster;
    QString text;
};

struct ZoneOptions {
    std::optional<bool> multi;
    QList<ZoneOption> options;
};

// A player's /SyncStatus reply.
struct SyncStatus {
    QString etag;
    QString id;
    std::optional<quint16> port;
    QString name;
    QString model;
    std::optional<QString> modelName;
    std::optional<QString> brand;
    std::optional<QString> playerClass;
    std::optional<QString> icon;
    std::optional<QString> mac;
    std::optional<QString> version;
    std::optional<qint32> volume;
    std::optional<float> db;
    std::optional<quint32> schemaVersion;
    std::optional<bool> initialized;
    std::optional<Master> master;
    QList<Slave> slaves;
    std::optional<ZoneOptions> zoneOptions;
};

struct QueueSong {
    quint32 id = 0;
    std::optional<QString> service;
    std::optional<QString> title;
    std::optional<QString> art;
    std::optional<QString> alb;
    std::optional<QString> track;
    std::optional<QString> discno;
    std::optional<QString> date;
    std::optional<quint32> time;
    std::optional<QString> quality;
    std::optional<QString> image;
    std::optional<QString> fn;
};

// One page of a player's play queue (/Playlist?start=..&end=..). `length` is the whole queue's.
struct Queue {
    quint32 length = 0;
    std::optional<quint32> id;
    std::optional<quint8> shuffle;
    std::optional<quint8> repeat;
    std::optional<quint8> modified;
    QList<QueueSong> song;
};

struct Preset {
    quint32 id = 0;
    std::optional<QString> name;
    std::optional<QString> url;
    std::optional<QString> image;
};

struct Presets {
    std::optional<quint32> prid;
    QList<Preset> preset;
};

// One entry point of the player's UI schema.
struct ConfigurationItem {
    QString id;
    QString uri;
    std::optional<QString> resultType;
};

struct Configuration {
    QList<ConfigurationItem> item;
};

// Each reads one whole reply body; an error's message is the reader's text, which the client
// wraps into its error for an unreadable document.
DocumentResult<Status> readStatus(const QByteArray &body);
DocumentResult<SyncStatus> readSyncStatus(const QByteArray &body);
DocumentResult<Queue> readQueue(const QByteArray &body);
DocumentResult<Presets> readPresets(const QByteArray &body);
DocumentResult<Configuration> readConfiguration(const QByteArray &body);

} // namespace bluos
