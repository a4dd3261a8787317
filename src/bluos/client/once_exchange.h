// One HTTP/1.1 exchange on a connection of its own, for the requests that change a player.
//
// Qt's network manager sends a request again, on a new connection, when the connection it went
// out on closes before the reply: for every method, custom verbs too, whenever the close comes
// while the reply is awaited. A player that resets the connection after acting on a /Delete
// would then delete a second song. Here the request goes out once, on a fresh connection closed
// after the reply, and a connection that drops is reported as such: the caller tells the user
// the request may not have arrived and reads the player's state again.
#pragma once

#include "bluos/client/client_error.h"
#include "bluos/client/client_settings.h"
#include "bluos/client/stop_token.h"
#include "bluos/waiter.h"

#include <QByteArray>
#include <QList>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <optional>

namespace bluos {

struct HttpRequest;

// What one exchange (a request and its reply, no redirect followed) came to.
struct ExchangeOutcome {
    std::optional<RequestFailure> failure;
    bool tooLarge = false;
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body; // the reply body when it was read; a failed reply's start otherwise
};

class OnceExchange : public Waiter {
public:
    // Starts at once; `timeout` is what is left of the whole request's limit.
    OnceExchange(const ClientLimits &limits, const HttpRequest &request, std::chrono::milliseconds timeout,
                 const StopToken &stop);
    ~OnceExchange() override;
    OnceExchange(const OnceExchange &) = delete;
    OnceExchange &operator=(const OnceExchange &) = delete;

    ExchangeOutcome outcome;

private:
    void fail(RequestFailure::Cause cause, const QString &detail = {});
    void end();
    void onConnected();
    void onBytesWritten(qint64 bytes);
    void onReadyRead();
    void onClosed();
    void onError(QAbstractSocket::SocketError error);
    // Reads what has arrived; true once the reply is complete.
    bool readHead();
    bool readBody();
    bool takeBody(QByteArray chunk);
    void complete();

    ClientLimits m_limits;
    bool m_readBody = true;
    QUrl m_url;
    QByteArray m_wire;
    QTcpSocket m_socket;
    QTimer m_deadline;
    QTimer m_connectLimit;
    qint64 m_written = 0;
    bool m_connecting = false;
    bool m_sent = false;
    QByteArray m_buffer;
    bool m_headRead = false;
    bool m_chunked = false;
    std::optional<qint64> m_length; // the body's declared length
    qint64 m_chunkLeft = -1; // -1: a chunk size line comes next
    bool m_closeDelimited = false;
    QByteArray m_errorBody;
};

} // namespace bluos
