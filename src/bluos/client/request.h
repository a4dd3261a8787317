// One HTTP exchange with a player under the road's limits: whole-request and connect deadlines,
// same-host redirects, reply-size limit, failure sorting.
#pragma once

#include "bluos/client/client_error.h"
#include "bluos/client/client_settings.h"
#include "bluos/client/stop_token.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <chrono>
#include <coroutine>
#include <memory>
#include <qcoro/qcorotask.h>

namespace bluos {

using HeaderPairs = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HeaderPairs headers;
    QByteArray body;
    std::chrono::milliseconds timeout{10000};
    // Read: the body is read under the reply limit and returned. Drop: the body is drained
    // and dropped (writes whose answer says nothing).
    enum class BodyUse { Read, Drop } bodyUse = BodyUse::Read;
    // A request that changes the player goes out once, on a connection of its own (once_exchange.h):
    // the network manager would send it again after a connection that drops before the reply.
    bool once = false;
};

struct HttpReply {
    int status = 0;
    QUrl url; // where the reply came from, after redirects
    HeaderPairs headers;
    // Valid UTF-8 (invalid sequences replaced) when the body was read; empty when dropped.
    QByteArray body;

    // The value of a header (case-insensitive name), if present.
    std::optional<QByteArray> header(const QByteArray &name) const;
};

// Sends one request; a status of 400 to 599 and every transport failure become errors.
// Must run on the settings' thread. A stop on the token aborts the request.
QCoro::Task<ClientResult<HttpReply>> sendHttp(std::shared_ptr<ClientSettings> settings, PlayerAddress player,
                                              HttpRequest request, StopToken stop);

// Waits for the given time, or until the token stops; true when the full time passed.
// Not QCoro::sleepFor, which knows no stop: its timer would hold the frame for the full time,
// and for ever on the core thread's way out, where timers no longer fire.
QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration, StopToken stop);

} // namespace bluos
