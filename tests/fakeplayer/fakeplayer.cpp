/*
 * Runs a scripted HTTP/1.1 device on the Qt event loop, with one API port and one web port. A
 * Connection per socket parses a request and passes it to FakePlayer::dispatch(), which records
 * it; serve() then finds a route by method and path, and the reply returns through
 * Connection::send(), which frees the socket for its next request. Replies can be held, delayed,
 * frozen, stalled or cut off, so several lists keep a connection with its pending answer and check
 * that it still exists before sending. Call listen() before anything that reads the address or
 * port, and serveSamples() before serveEditableQueue(), which replaces some of its routes.
 */
#include "fakeplayer/fakeplayer.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <numeric>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fakeplayer {

namespace {

// Plus signs must become spaces before the percent decoding, so that an encoded plus survives:
// "a+b%2Bc" gives "a b+c".
QString formDecode(QByteArray text)
{
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

} // namespace

// Names match without regard to case, and the first of several equal headers wins. An absent
// header gives nullopt, which differs from a header with an empty value.
std::optional<QByteArray> Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// Keeps the order and any repeated names. Each piece is cut at its first '=', so "a=1&b&c=x=y"
// gives (a, 1), (b, empty) and (c, "x=y").
QList<std::pair<QString, QString>> Request::queryPairs() const
{
    QList<std::pair<QString, QString>> pairs;
    // Splitting an empty array yields one empty piece, which would otherwise show up as a pair
    // with no name.
    if (rawQuery.isEmpty())
        return pairs;
    for (const QByteArray &piece : rawQuery.split('&')) {
        const auto eq = piece.indexOf('=');
        if (eq < 0)
            pairs.append({formDecode(piece), QString()});
        else
            pairs.append({formDecode(piece.left(eq)), formDecode(piece.mid(eq + 1))});
    }
    return pairs;
}

// The first pair of that name wins. A bare name such as "?noheader" gives an optional that holds
// an empty string, so handlers can test the result as a bool for mere presence.
std::optional<QString> Request::query(const QString &name) const
{
    for (const auto &[key, value] : queryPairs())
        if (key == name)
            return value;
    return std::nullopt;
}

// Appends without looking for an earlier header of that name, so setting one twice sends two
// lines. Returns the reply itself to allow chaining, as currentStatus() does.
Reply &Reply::header(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

Reply Reply::xml(const QByteArray &body)
{
    Reply reply;
    reply.body = body;
    reply.header("Content-Type", "text/xml; charset=utf-8");
    return reply;
}

Reply Reply::text(int status, const QByteArray &body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.header("Content-Type", "text/plain; charset=utf-8");
    return reply;
}

Reply Reply::html(int status, const QByteArray &body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.header("Content-Type", "text/html; charset=utf-8");
    return reply;
}

Reply Reply::redirect(int status, const QByteArray &location)
{
    Reply reply;
    reply.status = status;
    reply.header("Location", location);
    return reply;
}

// Stores just the size; Connection::write() creates the bytes when the reply is sent, so copies of
// this reply kept in routes stay small.
Reply Reply::ofSize(qint64 bytes)
{
    Reply reply;
    reply.bodySize = bytes;
    reply.header("Content-Type", "application/octet-stream");
    return reply;
}

// One accepted connection: reads requests one after another and writes their replies in order.
class Connection : public QObject {
public:
    // The player becomes the parent, so a connection still open when the player is destroyed goes
    // with it.
    Connection(FakePlayer *player, QTcpSocket *socket, int serial)
        : QObject(player), m_player(player), m_socket(socket), m_serial(serial)
    {
        // A pending socket belongs to its server at first. Taking it over keeps this connection
        // alive when listen() deletes the old servers.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::onData);
        // Deletion waits for the event loop, so for a short while the object still exists although
        // its peer has gone. m_closed covers that gap.
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            m_closed = true;
            deleteLater();
        });
    }

    bool closed() const { return m_closed; }

    // Finishes the turn of the request that onData() dispatched. A reply for a connection that has
    // closed in the meantime is dropped.
    void send(const Reply &reply)
    {
        if (m_closed)
            return;
        // The copy has its delay set to zero, or the second call would wait again without end. The
        // timer uses this object as its context, so it does not fire after deletion, and m_busy
        // stays set meanwhile, which keeps later requests waiting.
        if (reply.delay.count() > 0) {
            Reply now = reply;
            now.delay = std::chrono::milliseconds(0);
            QTimer::singleShot(reply.delay, this, [this, now] { send(now); });
            return;
        }
        write(reply);
        m_busy = false;
        // A further request may already sit in the buffer, and no new readyRead would announce it.
        // Going through a zero timer instead of a direct call keeps a run of queued requests from
        // nesting send() inside onData().
        if (!m_stalled && !m_closed)
            QTimer::singleShot(0, this, &Connection::onData);
    }

private:
    // A status outside this list still gets a phrase, "Status", so the status line keeps its three
    // parts.
    static QByteArray reason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    // Lingering switched on with a time of zero makes the close send a TCP reset instead of an
    // orderly end, so the client sees a connection error.
    void resetConnection()
    {
        const qintptr fd = m_socket->socketDescriptor();
        if (fd >= 0) {
            linger option{1, 0};
            ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &option, sizeof option);
        }
        // Set before abort(), which can emit disconnected at once. The deleteLater() there and the
        // one below may both run; Qt deletes the object once.
        m_closed = true;
        m_socket->abort();
        deleteLater();
    }

    // Turns a reply into bytes. A reset comes before everything else, then a stall before the
    // headers; in both cases nothing of the reply is written.
    void write(const Reply &reply)
    {
        if (reply.reset) {
            resetConnection();
            return;
        }
        if (reply.stallBeforeHeaders) {
            m_stalled = true;
            return;
        }
        // A given bodySize takes the place of the body, even if both are set.
        const QByteArray body = reply.bodySize ? QByteArray(*reply.bodySize, 'x') : reply.body;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
        for (const auto &[name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        // The client's own "Connection: close" has the same effect as the reply's closeAfter.
        bool closeAfter = reply.closeAfter || m_closeRequested;
        // Three ways to mark the end of the body: chunks, closing the connection, or a length. A
        // negative declaredLength leaves the length out, so the close is needed to end the body.
        // Any other declaredLength is sent as given, even if it differs from the body: declaring
        // 100 for 40 bytes leaves the client expecting 60 more.
        if (reply.chunked) {
            head += "Transfer-Encoding: chunked\r\n";
        } else if (reply.declaredLength && *reply.declaredLength < 0) {
            closeAfter = true;
        } else {
            head += "Content-Length: " + QByteArray::number(reply.declaredLength.value_or(body.size())) + "\r\n";
        }
        if (closeAfter)
            head += "Connection: close\r\n";
        head += "\r\n";
        m_socket->write(head);

        // Kept apart from the announced length: a body of 25 bytes with stallAfter 10 still
        // declares 25 but sends 10. A stallAfter beyond the end is cut to the body size.
        qint64 limit = body.size();
        if (reply.stallAfter)
            limit = std::min<qint64>(*reply.stallAfter, body.size());
        if (reply.chunked) {
            // Chunk sizes go out in hexadecimal. A limit of 70000 gives a chunk of 65536 bytes
            // announced as "10000" and one of 4464 announced as "1170".
            constexpr qint64 piece = 65536;
            for (qint64 at = 0; at < limit; at += piece) {
                const qint64 n = std::min(piece, limit - at);
                m_socket->write(QByteArray::number(n, 16) + "\r\n");
                m_socket->write(body.constData() + at, n);
                m_socket->write("\r\n");
            }
            // Without the closing zero chunk the client must regard the body as unfinished, even
            // if every byte of it was sent.
            if (!reply.stallAfter)
                m_socket->write("0\r\n\r\n");
        } else {
            m_socket->write(body.constData(), limit);
        }
        // Nothing clears m_stalled again, so the socket stays open and silent, and further
        // requests on it are not read.
        if (reply.stallAfter) {
            m_stalled = true;
            return;
        }
        // disconnectFromHost() first lets the bytes already written go out. Setting m_closed
        // before it stops send() from scheduling another read.
        if (closeAfter) {
            m_closed = true;
            m_socket->disconnectFromHost();
        }
    }

    // Takes at most one complete request from the stream. It runs on new data and again after each
    // reply that leaves the connection usable; while a reply is pending, incoming bytes wait in
    // the socket.
    void onData()
    {
        if (m_busy || m_stalled || m_closed)
            return;
        m_buffer.append(m_socket->readAll());
        // An incomplete head stays in m_buffer and is parsed again from the start when more bytes
        // arrive.
        const auto headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes below.
        const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
        Request request;
        // "GET /a?x=1 HTTP/1.1" gives method "GET", target "/a?x=1", path "/a" and raw query
        // "x=1". value() yields an empty array for a missing part, so a short line does not go out
        // of bounds. The path is not percent-decoded, so routes must match it as sent.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        const auto question = request.target.indexOf('?');
        request.path = question < 0 ? request.target : request.target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const auto colon = line.indexOf(':');
            // Skips lines with no colon and lines that start with one, as neither has a header
            // name.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
            if (name.compare("connection", Qt::CaseInsensitive) == 0 && value.toLower().contains("close"))
                m_closeRequested = true;
        }
        // The 4 is the blank line's "\r\n\r\n". With the head ending at 60 and a length of 5, the
        // request needs 69 bytes; until then nothing is removed from the buffer.
        if (m_buffer.size() < headEnd + 4 + length)
            return;
        request.body = m_buffer.mid(headEnd + 4, length);
        // Whatever follows belongs to the next request and stays for the next call.
        m_buffer.remove(0, headEnd + 4 + length);
        request.localPort = m_socket->localPort();
        request.connection = m_serial;
        // Must come before dispatch(), which may answer at once through send(). Set afterwards, it
        // would undo the reset made there and block the connection for good.
        m_busy = true;
        m_player->dispatch(this, request);
    }

    FakePlayer *m_player;
    QTcpSocket *m_socket;
    // Copied into Request::connection, which shows whether two requests came over the same
    // connection.
    int m_serial;
    // Bytes read from the socket but not yet used up by a complete request.
    QByteArray m_buffer;
    // True from the dispatch of a request until its reply is written, including any time it is
    // held, frozen or delayed.
    bool m_busy = false;
    bool m_stalled = false;
    // True once this side has begun to close or the peer has gone; the object itself may live a
    // little longer.
    bool m_closed = false;
    // Set while parsing a request and read in write(), so the reply to that request is the last
    // one.
    bool m_closeRequested = false;
};

FakePlayer::FakePlayer(QObject *parent) : QObject(parent) {}

FakePlayer::~FakePlayer() = default;

// May be called again: the old servers are deleted first, while connections already accepted carry
// on. Port 0 lets the system choose, and port() and webPort() then report the choice. False means
// at least one of the two ports could not be opened.
bool FakePlayer::listen(const QHostAddress &address, quint16 apiPort, quint16 webPort)
{
    delete m_api;
    delete m_web;
    m_api = new QTcpServer(this);
    m_web = new QTcpServer(this);
    if (!m_api->listen(address, apiPort) || !m_web->listen(address, webPort))
        return false;
    connect(m_api, &QTcpServer::newConnection, this, [this] { accept(m_api); });
    connect(m_web, &QTcpServer::newConnection, this, [this] { accept(m_web); });
    return true;
}

QHostAddress FakePlayer::address() const
{
    return m_api ? m_api->serverAddress() : QHostAddress();
}

// Gives the port actually bound, or 0 as long as there is no listening server.
quint16 FakePlayer::port() const
{
    return m_api ? m_api->serverPort() : 0;
}

quint16 FakePlayer::webPort() const
{
    return m_web ? m_web->serverPort() : 0;
}

QString FakePlayer::baseUrl() const
{
    const QHostAddress host = address();
    const QString shown =
        host.protocol() == QAbstractSocket::IPv6Protocol ? '[' + host.toString() + ']' : host.toString();
    return QStringLiteral("http://%1:%2").arg(shown).arg(port());
}

// Takes all waiting sockets at once; a later signal for one already taken finds none and does
// nothing. The serial counts on across both ports, so it is unique within this player.
void FakePlayer::accept(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection())
        new Connection(this, socket, ++m_connectionSerial);
}

// The handler keeps its own copy of the reply, so later changes to the caller's object have no
// effect.
void FakePlayer::route(const QByteArray &method, const QByteArray &path, const Reply &reply)
{
    route(method, path, [reply](const Request &) { return reply; });
}

// A second route for the same method and path replaces the first. The path is matched without its
// query, and the method "*" serves methods that have no route of their own.
void FakePlayer::route(const QByteArray &method, const QByteArray &path, Handler handler)
{
    m_routes[{method, path}] = Route{std::move(handler)};
}

void FakePlayer::webRoute(const QByteArray &method, const QByteArray &path, const Reply &reply)
{
    webRoute(method, path, [reply](const Request &) { return reply; });
}

void FakePlayer::webRoute(const QByteArray &method, const QByteArray &path, Handler handler)
{
    m_webRoutes[{method, path}] = Route{std::move(handler)};
}

// Touches the API port's routes only; a web route of the same path stays.
void FakePlayer::unroute(const QByteArray &method, const QByteArray &path)
{
    m_routes.erase({method, path});
}

// Also turns off the built-in /Status until the next setStatus(). Recorded requests, held replies
// and waiting upgrade stages are kept.
void FakePlayer::clearRoutes()
{
    m_routes.clear();
    m_webRoutes.clear();
    m_statusOn = false;
}

// The count sits behind a shared pointer, so copies of the handler count together. Used on two
// routes, it gives the first reply once in total, not once for each route.
Handler firstThen(const Reply &first, const Reply &later)
{
    auto seen = std::make_shared<int>(0);
    return [first, later, seen](const Request &) { return ++*seen == 1 ? first : later; };
}

// Records the request before anything else, so requests() also lists those that are frozen or have
// no route. The signal comes before the route lookup, so a directly connected slot can still
// change what is served.
void FakePlayer::dispatch(Connection *connection, const Request &request)
{
    m_requests.append(request);
    emit requestReceived(request);
    if (m_frozen) {
        m_frozenRequests.append({connection, request});
        return;
    }
    serve(connection, request);
}

// The way out for long-poll answers, which can fall due while the player is frozen and must then
// wait for thaw().
void FakePlayer::answer(Connection *connection, const Reply &reply)
{
    if (m_frozen)
        m_frozenReplies.append({connection, reply});
    else
        connection->send(reply);
}

// Sends the overdue replies first, then serves the requests that came in during the freeze, in
// order. The flag is cleared beforehand so that answer() sends directly again. Each list is
// emptied before its loop, so nothing added meanwhile disturbs the iteration.
void FakePlayer::thaw()
{
    m_frozen = false;
    for (const auto &[connection, reply] : std::exchange(m_frozenReplies, {}))
        if (connection)
            connection->send(reply);
    for (const auto &[connection, request] : std::exchange(m_frozenRequests, {}))
        if (connection)
            serve(connection, request);
}

// The local port decides which set of routes applies. A route for the exact method is preferred to
// one for "*".
void FakePlayer::serve(Connection *connection, const Request &request)
{
    const bool web = request.localPort == webPort();
    const auto &routes = web ? m_webRoutes : m_routes;
    auto found = routes.find({request.method, request.path});
    if (found == routes.end())
        found = routes.find({QByteArray("*"), request.path});
    // Waiting upgrade stages go ahead of any /SyncStatus route. Each such request uses up one
    // stage, and after the last the normal route answers again.
    if (!web && !m_upgradeStages.isEmpty() && request.method == "GET" && request.path == "/SyncStatus") {
        connection->send(Reply::xml(m_upgradeStages.takeFirst()));
        return;
    }
    // A route registered for /Status, also one for "*", takes precedence and thereby switches off
    // long polling.
    if (found == routes.end() && !web && m_statusOn && request.method == "GET" && request.path == "/Status") {
        answerStatus(connection, request);
        return;
    }
    Reply reply = found != routes.end() ? found->second.handler(request)
                                        : Reply::html(404, "<html><body><h1>404 Not Found</h1></body></html>");
    // The mark is cleared because release() hands the reply straight to send(). A delay in the
    // reply is kept and starts counting at the release.
    if (reply.hold) {
        reply.hold = false;
        m_held.append({connection, reply});
        return;
    }
    connection->send(reply);
}

Reply FakePlayer::currentStatus() const
{
    return Reply::xml(m_statusDocument).header("ETag", m_statusEtag);
}

// A long poll: without an etag, or with an outdated one, the status is sent at once. With the
// current etag the request waits until setStatus() brings a new one or its timer runs out,
// whichever is first.
void FakePlayer::answerStatus(Connection *connection, const Request &request)
{
    const auto etag = request.query(QStringLiteral("etag"));
    if (!etag || etag->toUtf8() != m_statusEtag) {
        connection->send(currentStatus());
        return;
    }
    bool ok = false;
    // The flag tells a real 0 from a missing or unreadable value. With timeout=5 the wait is five
    // units of m_longPollUnit; with "abc", -1 or nothing it is 100 units.
    const int seconds = request.query(QStringLiteral("timeout")).value_or(QString()).toInt(&ok);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // The timer belongs to the player and can outlive the connection, so the callback needs a
    // pointer that turns null on deletion.
    QPointer<Connection> guard(connection);
    connect(timer, &QTimer::timeout, this, [this, timer, guard] {
        // The timer identifies the poll's entry. It is removed before answering, so a later
        // setStatus() does not answer the same poll again.
        for (qsizetype i = 0; i < m_heldStatus.size(); ++i)
            if (m_heldStatus[i].timer == timer) {
                m_heldStatus.removeAt(i);
                break;
            }
        timer->deleteLater();
        if (guard)
            answer(guard, currentStatus());
    });
    m_heldStatus.append({guard, timer});
    // Without a usable timeout the player answers after its own long-poll time.
    timer->start(m_longPollUnit * (ok && seconds >= 0 ? seconds : 100));
}

// While the status lags, only the newest document is kept and nothing visible changes. Otherwise a
// new etag answers all waiting polls, whereas the same etag replaces the document silently and
// leaves them waiting.
void FakePlayer::setStatus(const QByteArray &document, const QByteArray &etag)
{
    if (m_statusLags) {
        m_lateStatus = std::pair(document, etag);
        return;
    }
    const bool changed = etag != m_statusEtag;
    m_statusOn = true;
    m_statusDocument = document;
    m_statusEtag = etag;
    if (!changed)
        return;
    // The list is emptied first, so a poll that arrives during the loop lands in a fresh list.
    // Stopping each timer prevents a second answer to the same request.
    const auto held = std::exchange(m_heldStatus, {});
    for (const auto &entry : held) {
        entry.timer->stop();
        entry.timer->deleteLater();
        if (entry.connection)
            answer(entry.connection, currentStatus());
    }
}

// The flag must fall first, or setStatus() would put the document aside again. Of several changes
// made during the lag, only the last is seen by clients.
void FakePlayer::catchUpStatus()
{
    m_statusLags = false;
    if (const auto late = std::exchange(m_lateStatus, std::nullopt))
        setStatus(late->first, late->second);
}

// A poll whose client has left still counts until its timer runs out or a new etag arrives.
int FakePlayer::heldStatusCount() const
{
    return int(m_heldStatus.size());
}

// Sends the held replies in the order they were held and skips connections that no longer exist.
void FakePlayer::release()
{
    const auto held = std::exchange(m_held, {});
    for (const auto &[connection, reply] : held)
        if (connection)
            connection->send(reply);
}

int FakePlayer::heldCount() const
{
    return int(m_held.size());
}

// Leaves out clients that have gone. Both tests are needed: a closed connection exists until the
// event loop deletes it, and after that its pointer is null.
int FakePlayer::heldOpenCount() const
{
    return int(std::count_if(m_held.begin(), m_held.end(),
                             [](const auto &held) { return held.first && !held.first->closed(); }));
}

// Compares the path without its query and returns copies in order of arrival, from both ports
// together.
QList<Request> FakePlayer::requests(const QByteArray &path) const
{
    QList<Request> out;
    for (const Request &request : m_requests)
        if (request.path == path)
            out.append(request);
    return out;
}

// A TESTDATA set in the environment wins over the folder fixed at build time.
QString FakePlayer::sampleFolder()
{
    const QByteArray data = qgetenv("TESTDATA");
    if (!data.isEmpty())
        return QString::fromLocal8Bit(data) + QStringLiteral("/fakeplayer");
    return QStringLiteral(FAKEPLAYER_SAMPLES);
}

namespace {

// A file that cannot be opened looks the same as an empty one; serveSamples() counts both as
// failure.
QByteArray readSample(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Double quotes are escaped too, which matters where the text ends up inside an attribute, as in
// the version of the /upgrade answer.
QByteArray xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

QByteArray FakePlayer::sample(const QString &name)
{
    return readSample(sampleFolder(), name);
}

// Expects every document named here to be in the map, since at() throws otherwise. The handlers
// hold copies, so the map need not outlive the call.
void FakePlayer::serveScreenSamples(const std::map<QString, QByteArray> &docs)
{
    route("GET", "/ui/Home", Reply::xml(docs.at(QStringLiteral("Home.xml"))));
    route("GET", "/ui/Sources", Reply::xml(docs.at(QStringLiteral("Sources.xml"))));
    route("GET", "/ui/ContextMenu", Reply::xml(docs.at(QStringLiteral("ContextMenu.xml"))));
    // The search screen, or its results once a text is sent.
    route("GET", "/ui/Search",
          [search = docs.at(QStringLiteral("Search.xml")), results = docs.at(QStringLiteral("SearchResults.xml"))](
              const Request &request) { return Reply::xml(request.query(QStringLiteral("expr")) ? results : search); });
    // An action whose reply asks first; the confirmed one is answered plainly.
    route("GET", "/ui/DeletePlaylist",
          [dialog = docs.at(QStringLiteral("DeletePlaylist.xml"))](const Request &request) {
              return Reply::xml(request.query(QStringLiteral("confirm")) ? QByteArray("<ok/>\n") : dialog);
          });
    route("GET", "/Add", Reply::xml("<addsong length=\"13\"/>\n"));
    // The queue screen with the pane's buttons. Its queue builder button is also the switch: a
    // request carrying "CBQ" turns the mode over, and the screen then offers to turn it back.
    route("GET", "/ui/Queue",
          [queue = docs.at(QStringLiteral("Queue.xml")), builder = false](const Request &request) mutable {
              // The mode lives in the handler itself and lasts between requests. Any value of CBQ
              // flips it, so CBQ=0 and CBQ=1 act alike.
              if (request.query(QStringLiteral("CBQ")))
                  builder = !builder;
              QByteArray body = queue;
              // The search text includes the line break and indentation of Queue.xml. If the
              // sample is reformatted, nothing matches and the screen is sent unchanged.
              if (builder)
                  body.replace("highlight=\"0\">\n    <action type=\"player-link\" URI=\"/ui/Queue?CBQ=1\"",
                               "highlight=\"1\">\n    <action type=\"player-link\" URI=\"/ui/Queue?CBQ=0\"");
              return Reply::xml(body);
          });
    route("GET", "/Clear", Reply::xml("<playlist modified=\"0\" length=\"0\"/>\n"));
    // The long list is served 50 rows at a time, from the row its "listContinuation" names,
    // the way a player hands out a long list in parts.
    const QByteArray albums = docs.at(QStringLiteral("Albums.xml"));
    // Rows are found by plain text, so Albums.xml must keep these indentations.
    const auto firstRow = albums.indexOf("    <item ");
    const auto listEnd = albums.indexOf("  </list>");
    QList<QByteArray> rows;
    // A row runs up to the next one, and the last row up to the end of the list. With rows at 100
    // and 180 and the list end at 250, the pieces are 100 to 179 and 180 to 249. Items after the
    // list end are ignored.
    for (auto at = firstRow; at >= 0 && at < listEnd;) {
        const auto next = albums.indexOf("    <item ", at + 1);
        const auto end = next < 0 || next > listEnd ? listEnd : next;
        rows.append(albums.mid(at, end - at));
        at = next < 0 || next > listEnd ? -1 : next;
    }
    const QByteArray head = albums.left(firstRow);
    const QByteArray tail = albums.mid(listEnd);
    route("GET", "/ui/Albums", [head, rows, tail](const Request &request) {
        bool ok = false;
        qsizetype from = request.query(QStringLiteral("listContinuation")).value_or(QString()).toLongLong(&ok);
        // A missing, unreadable or negative row number means the start of the list. One past the
        // end gives a page without rows.
        if (!ok || from < 0)
            from = 0;
        QByteArray body = head;
        body.replace("offset=\"0\"", "offset=\"" + QByteArray::number(from) + '"');
        for (qsizetype i = from; i < rows.size() && i < from + albumPart; ++i)
            body += rows[i];
        return Reply::xml(body + tail);
    });
}

// Loads all samples before registering a single route, so a missing or empty file returns false
// and leaves the player as it was. The routes keep copies of the texts, and later changes to the
// files are not seen.
bool FakePlayer::serveSamples(const QString &folder, const QString &name, const QString &mac)
{
    const QStringList names{
        QStringLiteral("Status.xml"),        QStringLiteral("SyncStatus.xml"),  QStringLiteral("Playlist.xml"),
        QStringLiteral("Presets.xml"),       QStringLiteral("Alarms.xml"),      QStringLiteral("Settings.xml"),
        QStringLiteral("Configuration.xml"), QStringLiteral("upgrade.xml"),     QStringLiteral("RadioBrowse.xml"),
        QStringLiteral("sharecfg.html"),     QStringLiteral("services.html"),   QStringLiteral("Home.xml"),
        QStringLiteral("Sources.xml"),       QStringLiteral("Albums.xml"),      QStringLiteral("Search.xml"),
        QStringLiteral("SearchResults.xml"), QStringLiteral("ContextMenu.xml"), QStringLiteral("DeletePlaylist.xml"),
        QStringLiteral("Queue.xml"),         QStringLiteral("wificfg.html")};
    std::map<QString, QByteArray> docs;
    for (const QString &file : names) {
        docs[file] = readSample(folder, file);
        if (docs[file].isEmpty())
            return false;
    }
    if (!name.isEmpty()) {
        // The samples name their player "Living Room".
        for (const char *file : {"Status.xml", "SyncStatus.xml"})
            docs[QString::fromLatin1(file)].replace("Living Room", xmlEscaped(name));
    }
    if (!mac.isEmpty()) {
        // Several fakes side by side need identities of their own.
        QByteArray &sync = docs[QStringLiteral("SyncStatus.xml")];
        // Puts in the address and port being listened on, so listen() must have succeeded before a
        // call with a mac.
        sync.replace("90:56:82:9F:2A:10", mac.toLatin1());
        sync.replace("192.168.1.20:11000", (address().toString() + u':' + QString::number(port())).toLatin1());
    }
    QByteArray status = docs[QStringLiteral("Status.xml")];
    // The 6 is the length of the marker up to its quote. With the marker at 20 and the closing
    // quote at 30, the value starts at 26 and is 4 long.
    const auto etagAt = status.indexOf("etag=\"");
    const QByteArray etag =
        etagAt < 0 ? QByteArray("1") : status.mid(etagAt + 6, status.indexOf('"', etagAt + 6) - etagAt - 6);
    // Goes through setStatus() and not through a route, as a route for /Status would switch off
    // long polling.
    setStatus(status, etag);
    route("GET", "/SyncStatus", Reply::xml(docs[QStringLiteral("SyncStatus.xml")]));
    // /Playlist answers the songs from "start" to "end" (inclusive), like a player's queue pages.
    const QByteArray playlist = docs[QStringLiteral("Playlist.xml")];
    const auto firstSong = playlist.indexOf("  <song ");
    const auto closing = playlist.lastIndexOf("</playlist>");
    QList<QByteArray> songs;
    // Cuts the list as in serveScreenSamples(): each song reaches to the next, the last to the
    // closing tag, and a search result of -1 ends the loop.
    for (auto at = firstSong; at >= 0 && at < closing;) {
        const auto next = playlist.indexOf("  <song ", at + 1);
        const auto end = next < 0 ? closing : next;
        songs.append(playlist.mid(at, end - at));
        at = next;
    }
    const QByteArray head = playlist.left(firstSong);
    const QByteArray tail = playlist.mid(closing);
    // Without a start the page begins at song 0, and without an end it runs to the last. With
    // start=2 and end=4 it holds songs 2, 3 and 4. The head keeps the attributes of the whole
    // queue.
    route("GET", "/Playlist", [head, songs, tail](const Request &request) {
        bool okStart = false, okEnd = false;
        const qsizetype start = request.query(QStringLiteral("start")).value_or(QString()).toLongLong(&okStart);
        const qsizetype end = request.query(QStringLiteral("end")).value_or(QString()).toLongLong(&okEnd);
        QByteArray body = head;
        for (qsizetype i = okStart ? start : 0; i < songs.size() && (!okEnd || i <= end); ++i)
            body += songs[i];
        return Reply::xml(body + tail);
    });
    route("GET", "/Presets", Reply::xml(docs[QStringLiteral("Presets.xml")]));
    route("GET", "/Alarms", Reply::xml(docs[QStringLiteral("Alarms.xml")]));
    route("GET", "/Settings", Reply::xml(docs[QStringLiteral("Settings.xml")]));
    route("GET", "/ui/Configuration", Reply::xml(docs[QStringLiteral("Configuration.xml")]));
    route("GET", "/RadioBrowse", Reply::xml(docs[QStringLiteral("RadioBrowse.xml")]));
    // These commands are acknowledged but change nothing. serveEditableQueue() later replaces
    // /Move and /Delete with routes that do edit the queue.
    for (const char *command : {"/Play", "/Pause", "/Stop", "/Skip", "/Back", "/Volume", "/Repeat", "/Shuffle",
                                "/Sleep", "/Move", "/Delete", "/Save", "/SetPreset", "/AddSlave", "/RemoveSlave"})
        route("GET", command, Reply::xml("<state>ok</state>\n"));
    route("POST", "/Presets/edit", Reply::xml("<presets/>\n"));
    serveScreenSamples(docs);
    // /upgrade answers the check, shows the firmware page, and starts the stages of an update.
    route("GET", "/upgrade", [this, check = docs[QStringLiteral("upgrade.xml")]](const Request &request) {
        if (request.query(QStringLiteral("noheader")))
            return Reply::html(200,
                               "<html><body><div data-role=\"page\"><div data-role=\"content\">"
                               "<p>Version 4.4.2 is ready to install.</p></div></div></body></html>");
        if (request.query(QStringLiteral("upgrade")) == QStringLiteral("this")) {
            // Once it has installed the offered version, nothing more waits.
            m_firmwareOffer.reset();
            beginUpgrade(upgradeStages());
            return Reply::xml("<upgrade started=\"true\"/>\n");
        }
        if (m_firmwareOffer)
            return Reply::xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><upgrade available=\"true\" "
                              "inProgress=\"false\" version=\""
                              + xmlEscaped(*m_firmwareOffer) + "\" current=\"4.2.10\"/>\n");
        return Reply::xml(check);
    });
    webRoute("GET", "/sharecfg", Reply::html(200, docs[QStringLiteral("sharecfg.html")]));
    webRoute("GET", "/services", Reply::html(200, docs[QStringLiteral("services.html")]));
    // The API port hands the services list through its redirect, as a player does.
    route("GET", "/redirectToCp", [services = docs[QStringLiteral("services.html")]](const Request &request) {
        if (request.query(QStringLiteral("href")) == QStringLiteral("/services?noheader=1"))
            return Reply::html(200, services);
        return Reply::html(404, "<html><body><h1>404 Not Found</h1></body></html>");
    });
    // The Wi-Fi page, and what the player answers when it is sent: a page with a header and no form.
    webRoute("GET", "/wificfg", Reply::html(200, docs[QStringLiteral("wificfg.html")]));
    webRoute("POST", "/wificfg",
             Reply::html(200,
                         "<html><body><div data-role=\"header\"><div class=\"bs-header-text\">Joining the "
                         "network &amp; restarting</div></div><p>The player is away for a minute.</p></body></html>"));
    webRoute("POST", "/sharecfg", Reply::html(200, "<html><body><p>Done.</p></body></html>"));
    return true;
}

// Gives four documents in the order an update passes through them: the download at 0, 50 and 100
// percent, then the installation at 40.
QList<QByteArray> FakePlayer::upgradeStages()
{
    QList<QByteArray> stages;
    for (int percent : {0, 50, 100})
        stages.append(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpgradeStatusStage1 "
                                        "name=\"Downloading\" model=\"P230\" step=\"1\" total=\"2\" percent=\"")
                      + QByteArray::number(percent) + "\"/>");
    stages.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpgradeStatusStage2 name=\"Installing\" "
                  "model=\"P230\" step=\"2\" total=\"2\" percent=\"40\"/>");
    return stages;
}

// Makes a loopback port on which connection attempts hang instead of being refused: it listens but
// does not accept. If a socket call for the listener fails, the constructor returns before the
// port is set.
BlackholePort::BlackholePort()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        return;
    // The zeroed port asks the system for a free one. getsockname() then writes the chosen number
    // back into the same structure, which the fillers connect to.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return;
    // With a backlog of 0 the queue holds one connection; fill it so later handshakes are ignored.
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect that gets no reply would otherwise stop the constructor
        // here. The result is ignored for the same reason.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (filler < 0)
            continue;
        ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
        // The fillers stay open until the destructor, since they are what keeps the queue full.
        m_fillers.append(filler);
    }
    m_port = ntohs(address.sin_port);
}

BlackholePort::~BlackholePort()
{
    for (int filler : m_fillers)
        ::close(filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

// Lets the system pick a free port, then gives it up again. Connecting to it is refused as long as
// no other program takes it, so use the number soon.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

void FakePlayer::serveEditableQueue(quint32 length, std::optional<quint32> id)
{
    serveEditableQueue(length, id, QueueChanges{});
}

// Routes that really edit one shared queue, m_queueOrder, so a /Playlist request shows what
// earlier changes did. With renumbers, each change also raises the queue id and publishes a new
// status, so the status should be set beforehand.
void FakePlayer::serveEditableQueue(quint32 length, std::optional<quint32> id, const QueueChanges &changes)
{
    m_queueOrder.resize(qsizetype(length));
    // Each entry is a song's number and its position is the row. Four songs start as 0, 1, 2, 3;
    // moving row 0 to row 2 gives 1, 2, 0, 3.
    std::iota(m_queueOrder.begin(), m_queueOrder.end(), 0U);
    m_queueId = id;
    // Makes a change now or, for a player that answers first, a moment after the answer.
    const auto change = [this, changes](std::function<void(QList<quint32> &)> edit) {
        const auto make = [this, changes, edit = std::move(edit)] {
            edit(m_queueOrder);
            // Without renumbering or without an id the status stays the same, and waiting long
            // polls are not answered.
            if (!changes.renumbers || !m_queueId)
                return;
            // Rises for every change request, even if the edit itself found its rows out of range
            // and did nothing.
            m_queueId = *m_queueId + 1;
            // The status this one follows, though a lagging player has not given it yet.
            QByteArray status = m_lateStatus ? m_lateStatus->first : m_statusDocument;
            const QByteArray etag = m_lateStatus ? m_lateStatus->second : m_statusEtag;
            const QByteArray pid = "<pid>" + QByteArray::number(*m_queueId) + "</pid>";
            const qsizetype from = status.indexOf("<pid>");
            const qsizetype to = status.indexOf("</pid>");
            // Replaces the whole element, the 6 being the length of "</pid>". A status without one
            // gets it just before its closing tag.
            if (from >= 0 && to > from)
                status.replace(from, to + 6 - from, pid);
            else
                status.replace("</status>", pid + "</status>");
            // The added suffix makes the etag differ, which is what wakes waiting polls. From etag
            // "a" and id 4 come "a-q5" and then "a-q5-q6".
            setStatus(status, etag + "-q" + QByteArray::number(*m_queueId));
        };
        // With madeAfter 200 and answerAfter 300, the change comes 200 ms after the request, or
        // 500 ms after it if actsAsItAnswers is set, which is 200 ms after an answer that is not
        // held.
        const std::chrono::milliseconds after =
            changes.madeAfter + (changes.actsAsItAnswers ? changes.answerAfter : std::chrono::milliseconds(0));
        if (after.count() > 0)
            QTimer::singleShot(after, this, make);
        else
            make();
    };
    // Missing bounds count as 0, so a request without a range gets row 0 alone, unlike the
    // /Playlist of serveSamples(). A change still waiting for its timer is not visible yet.
    route("GET", "/Playlist", [this](const Request &request) {
        const quint32 start = request.query(QStringLiteral("start")).value_or(QStringLiteral("0")).toUInt();
        const quint32 end = request.query(QStringLiteral("end")).value_or(QStringLiteral("0")).toUInt();
        return Reply::xml(numberedQueuePage(m_queueOrder, m_queueId, start, end));
    });
    // The answer to a change, kept until release() when the player reports its changes first.
    const auto answer = [held = changes.answersHeld, late = changes.answerAfter](const QByteArray &body) {
        Reply reply = Reply::xml(body);
        reply.hold = held;
        reply.delay = late;
        return reply;
    };
    // The answer is the same whether or not the rows were valid; an invalid move leaves the order
    // alone.
    route("GET", "/Move", [change, answer](const Request &request) {
        bool fromOk = false;
        bool toOk = false;
        const qsizetype from = request.query(QStringLiteral("old")).value_or(QString()).toLongLong(&fromOk);
        const qsizetype to = request.query(QStringLiteral("new")).value_or(QString()).toLongLong(&toOk);
        change([=](QList<quint32> &order) {
            // Checked when the edit runs, not when the request arrives, because a delayed change
            // may meet a queue of another length.
            const qsizetype count = order.size();
            if (fromOk && toOk && from >= 0 && to >= 0 && from < count && to < count)
                order.move(from, to);
        });
        return answer("<state>ok</state>\n");
    });
    // The "id" is a row, not a song's number: in the order 1, 2, 0, 3, id=2 removes song 0.
    route("GET", "/Delete", [change, answer](const Request &request) {
        bool ok = false;
        const qsizetype at = request.query(QStringLiteral("id")).value_or(QString()).toLongLong(&ok);
        change([=](QList<quint32> &order) {
            if (ok && at >= 0 && at < order.size())
                order.removeAt(at);
        });
        return answer("<playlist modified=\"1\"/>\n");
    });
    route("GET", "/Clear", [change, answer](const Request &) {
        change([](QList<quint32> &order) { order.clear(); });
        return answer("<playlist modified=\"0\" length=\"0\"/>\n");
    });
    // With neither list given, an /Add route set earlier stays in force.
    if (changes.playNowQueue || changes.addedSongs) {
        route("GET", "/Add", [this, change, changes, answer](const Request &request) {
            const std::optional<QString> playNow = request.query(QStringLiteral("playnow"));
            const QList<quint32> songs =
                (playNow == QStringLiteral("1") ? changes.playNowQueue : changes.addedSongs).value_or(QList<quint32>());
            // A playnow of 1 replaces the queue, -1 inserts after the current song, and anything
            // else, or nothing, appends. If the matching list was not given, the queue stays as it
            // is and the answer reports length 0.
            if (playNow == QStringLiteral("1") && changes.playNowQueue) {
                change([songs](QList<quint32> &order) { order = songs; });
            } else if (playNow != QStringLiteral("1") && changes.addedSongs) {
                // The song playing now, as the status names it: "Play next" goes right after it.
                const QByteArray status = m_lateStatus ? m_lateStatus->first : m_statusDocument;
                const qsizetype from = status.indexOf("<song>");
                const qsizetype to = status.indexOf("</song>");
                // Read when the request arrives, so a delayed edit still uses the row that was
                // playing then. The -1 for a status without a song leads to row 0 below.
                const qsizetype playing =
                    from >= 0 && to > from ? status.mid(from + 6, to - from - 6).toLongLong() : -1;
                const bool next = playNow == QStringLiteral("-1");
                change([songs, next, playing](QList<quint32> &order) {
                    // In a queue of 5, playing row 3 gives 4, no current song gives 0, and row 9
                    // is cut to 5, the end.
                    const qsizetype at = next ? std::clamp(playing + 1, qsizetype(0), order.size()) : order.size();
                    // Adding i keeps the songs in their given order: 7 and 8 inserted at row 2
                    // land in rows 2 and 3.
                    for (qsizetype i = 0; i < songs.size(); ++i)
                        order.insert(at + i, songs.at(i));
                });
            }
            return answer("<addsong length=\"" + QByteArray::number(songs.size()) + "\"/>\n");
        });
    }
}

namespace {

// A /Playlist page of a queue of `length` numbered songs: rows `start` to `end` that it holds,
// row r being the song numbered songAt(r).
template <typename SongAt>
QByteArray queuePage(quint32 length, std::optional<quint32> id, quint32 start, quint32 end, SongAt songAt)
{
    // The length is that of the whole queue, not of this page, and the id attribute is left out
    // when there is none.
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><playlist name=\"Listening\" modified=\"0\" "
                       "length=\"%1\"%2>")
            .arg(length)
            .arg(id ? QStringLiteral(" id=\"%1\"").arg(*id) : QString());
    // The end is inclusive but limited by the queue: length 3 with start 1 and end 9 gives rows 1
    // and 2. A start past the end gives a playlist without songs.
    for (quint32 row = start; row <= end && row < length; ++row)
        xml += QStringLiteral("<song id=\"%1\" service=\"LocalMusic\"><title>Song %1</title><art>Band</art>"
                              "<alb>Album</alb></song>")
                   .arg(songAt(row));
    xml += QStringLiteral("</playlist>");
    return xml.toUtf8();
}

} // namespace

// For a queue in its original order, where a song's number equals its row.
QByteArray numberedQueuePage(quint32 length, std::optional<quint32> id, quint32 start, quint32 end)
{
    return queuePage(length, id, start, end, [](quint32 row) { return row; });
}

// For an edited queue. The lambda may hold the list by reference because queuePage() finishes with
// it before returning, and the row limit there keeps at() in range.
QByteArray numberedQueuePage(const QList<quint32> &songs, std::optional<quint32> id, quint32 start, quint32 end)
{
    return queuePage(quint32(songs.size()), id, start, end, [&](quint32 row) { return songs.at(row); });
}

} // namespace fakeplayer
