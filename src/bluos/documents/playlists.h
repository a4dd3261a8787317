// The addToPlaylistOptions document: where the player can add a track or the queue, and the
// query that adds to a chosen playlist.
#pragma once

#include "bluos/documents/result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <variant>

namespace bluos {

struct PlaylistOption {
    QString name;
    std::optional<QString> id;
    std::optional<QString> image;
};

// The playlists of one music service.
struct PlaylistGroup {
    std::optional<QString> service;
    std::optional<QString> serviceName;
    std::optional<QString> serviceIcon;
    bool create = false; // accepts a new playlist
    QList<PlaylistOption> playlists;
};

struct PlaylistOptions {
    QString urlPath;
    QList<QPair<QString, QString>> requestParameters;
    QList<PlaylistGroup> groups;
    std::optional<QString> service;
};

DocumentResult<PlaylistOptions> readPlaylistOptions(const QByteArray &body);

// "+" as a space, then percent escapes; when those do not decode to UTF-8, only the "+" change.
QString formDecodeComponent(const QString &text);

// The query pairs that add to `target`, an existing playlist or the name of a new one, to be
// sent to `options.urlPath`: the service when given, the document's fixed parameters, then
// create=1&name=.. for a new playlist, playlistid=.. or name=.. for an existing one.
QList<QPair<QString, QString>> playlistAddQuery(const PlaylistOptions &options, const std::optional<QString> &service,
                                                const std::variant<PlaylistOption, QString> &target);

} // namespace bluos
