// The one error value of the player client, with its display texts.
#pragma once

#include "bluos/player_address.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <variant>

namespace bluos {

// How a request failed before (or instead of) giving a usable reply.
struct RequestFailure {
    enum class Cause {
        Status, // the player answered 400 to 599
        ConnectTimeout, // no connection within the connect limit
        ReplyTimeout, // connected, but the whole reply did not arrive in time
        Connect, // the connection could not be made (refused, unreachable, reset)
        Other, // anything else; detail says what (a refused redirect among them)
        Interrupted, // the request was stopped by its stop token
    };

    Cause cause = Cause::Other;
    // Where the request was when it failed (after redirects); only scheme, host, port and path
    // are ever shown.
    QUrl url;
    int status = 0;
    // A short summary of a failed reply's body (may be empty); only for Cause::Status.
    QString summary;
    // The deepest cause's text, from our own table; for Connect and Other.
    QString detail;
    // The request had gone out in full when it failed, so the player may have acted on it.
    bool sent = false;

    // The request broke off before a reply (both request roads build their failures here).
    static RequestFailure brokenOff(Cause cause, const QUrl &url, const QString &detail, bool sent)
    {
        RequestFailure f;
        f.cause = cause;
        f.url = url;
        f.detail = detail;
        f.sent = sent;
        return f;
    }
    // The player answered with an error status; the request had reached it.
    static RequestFailure answered(const QUrl &url, int status, const QString &summary)
    {
        RequestFailure f;
        f.cause = Cause::Status;
        f.url = url;
        f.status = status;
        f.summary = summary;
        f.sent = true;
        return f;
    }
};

class ClientError {
public:
    enum class Kind {
        Io,
        MalformedLsdp,
        RequestFailed,
        BadXml,
        ScreenDocument,
        Message,
        NotOnPlayer,
        ReplyTooLarge,
    };

    static ClientError io(const QString &cause);
    static ClientError malformedLsdp(const QString &reason);
    static ClientError requestFailed(RequestFailure failure, const PlayerAddress &player);
    static ClientError badXml(const QString &excerpt, const QString &cause, const PlayerAddress &player);
    static ClientError screenDocument(const QString &message);
    static ClientError message(const QString &message);
    static ClientError notOnPlayer(const QString &target, const PlayerAddress &player);
    static ClientError replyTooLarge(quint64 limit, const PlayerAddress &player);

    Kind kind() const { return m_kind; }
    // The display text; the only way the error is shown.
    QString text() const;

    // The request failure of a RequestFailed error (empty otherwise).
    const RequestFailure &failure() const { return m_failure; }
    // True when a stop token ended the request; callers drop such a result quietly.
    bool interrupted() const
    {
        return m_kind == Kind::RequestFailed && m_failure.cause == RequestFailure::Cause::Interrupted;
    }
    // The text field of the variant: cause, reason, excerpt, typed text, message or target.
    const QString &detail() const { return m_text; }
    // BadXml: the reader's own message.
    const QString &readerMessage() const { return m_second; }
    const PlayerAddress &player() const { return m_player; }
    quint64 limit() const { return m_limit; }

private:
    Kind m_kind = Kind::Message;
    QString m_text;
    QString m_second;
    PlayerAddress m_player;
    RequestFailure m_failure;
    quint64 m_limit = 0;
};

// "host:port/path" of a URL, as failed requests name their place; the query never shows.
QString requestPlace(const QUrl &url, const PlayerAddress &player);

// The operating system's own words for a refused connection ("Connection refused"): Qt's
// reply has them only inside a text that also carries the request's whole URL.
QString connectionRefusedText();

// The standard reason phrase of a status code, empty when it has none.
QString statusReason(int status);
// "404 Not Found", or "599 <unknown status code>".
QString statusText(int status);

// A value or a ClientError.
template <typename T>
class [[nodiscard]] ClientResult {
public:
    ClientResult(T value) : m_value(std::move(value)) {}
    ClientResult(ClientError error) : m_value(std::move(error)) {}

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return std::get<0>(m_value); }
    T &value() & { return std::get<0>(m_value); }
    T &&value() && { return std::get<0>(std::move(m_value)); }
    const ClientError &error() const { return std::get<1>(m_value); }

private:
    std::variant<T, ClientError> m_value;
};

template <>
class [[nodiscard]] ClientResult<void> {
public:
    ClientResult() = default;
    ClientResult(ClientError error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const ClientError &error() const { return *m_error; }

private:
    std::optional<ClientError> m_error;
};

} // namespace bluos
