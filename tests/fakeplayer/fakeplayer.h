// A scripted BluOS player for tests: an HTTP/1.1 server on loopback that answers per route,
// records every request and misbehaves on demand (holds, stalls, resets, oversized or short
// bodies, redirects). A second listener stands for the player's web pages (port 80 on a player).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace fakeplayer {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One request as it arrived.
struct Request {
    QByteArray method;
    QByteArray target; // the raw request target, query included ("/Status?timeout=100")
    QByteArray path; // the target without its query
    QByteArray rawQuery;
    HeaderList headers; // in arrival order, names as sent
    QByteArray body;
    quint16 localPort = 0; // the listener it came in on
    int connection = 0; // serial of the connection it came on, from 1

    // The header's value (name compared without case).
    std::optional<QByteArray> header(const QByteArray &name) const;
    // A query value, form-decoded ("+" is a space); absent when the name is not in the query.
    std::optional<QString> query(const QString &name) const;
    // (name, value) pairs of the query in order, form-decoded.
    QList<std::pair<QString, QString>> queryPairs() const;
};

// What the fake answers, and how.
struct Reply {
    int status = 200;
    HeaderList headers; // Content-Length, Connection and Transfer-Encoding are written by the fake
    QByteArray body;

    // Generate a body of this many bytes ('x' repeated) instead of `body`.
    std::optional<qint64> bodySize;
    // Content-Length to declare instead of the real size (larger: the body falls short; smaller: the
    // extra bytes follow anyway). -1: no Content-Length, the connection closes after the body.
    std::optional<qint64> declaredLength;
    // Send the body in chunked transfer encoding (no Content-Length).
    bool chunked = false;
    // Send nothing at all and leave the connection open (accepted but silent).
    bool stallBeforeHeaders = false;
    // Send the headers and this many body bytes, then nothing more, connection left open.
    std::optional<qint64> stallAfter;
    // Close the connection once the reply is out.
    bool closeAfter = false;
    // Reset the connection (RST) instead of answering.
    bool reset = false;
    // Keep the reply until FakePlayer::release().
    bool hold = false;
    // Wait this long before answering.
    std::chrono::milliseconds delay{0};

    Reply &header(const QByteArray &name, const QByteArray &value);

    static Reply xml(const QByteArray &body);
    static Reply text(int status, const QByteArray &body);
    static Reply html(int status, const QByteArray &body);
    // 301, 302, 307... with Location.
    static Reply redirect(int status, const QByteArray &location);
    static Reply ofSize(qint64 bytes);
};

using Handler = std::function<Reply(const Request &)>;

// Answers the first request with `first` and every later one with `later` (a route whose first
// connection is reset, say).
Handler firstThen(const Reply &first, const Reply &later);

class Connection;

class FakePlayer : public QObject {
    Q_OBJECT
public:
    explicit FakePlayer(QObject *parent = nullptr);
    ~FakePlayer() override;

    // Opens the API listener and the web-pages listener (0: any free port); calling it again
    // replaces both listeners.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 apiPort = 0, quint16 webPort = 0);
    QHostAddress address() const;
    quint16 port() const;
    quint16 webPort() const;
    // "http://127.0.0.1:{port}"
    QString baseUrl() const;

    // Routes match the path without its query exactly; method "*" matches any. A later route for
    // the same method and path replaces the earlier one. Unrouted requests get a 404.
    void route(const QByteArray &method, const QByteArray &path, const Reply &reply);
    void route(const QByteArray &method, const QByteArray &path, Handler handler);
    // The same on the web-pages listener.
    void webRoute(const QByteArray &method, const QByteArray &path, const Reply &reply);
    void webRoute(const QByteArray &method, const QByteArray &path, Handler handler);
    void clearRoutes();
    // Takes the route of this method and path away: the path is answered as the samples (or the
    // status long-poll) answer it, or with a 404.
    void unroute(const QByteArray &method, const QByteArray &path);

    // Serves the sample documents of `folder` (tests/data/fakeplayer): /Status (long-polled),
    // /SyncStatus, /Playlist, /Presets, /Alarms, /Settings, /ui/Configuration, /upgrade,
    // /RadioBrowse, the screens /ui/Home (rows, a tile strip, service chips and a search item),
    // /ui/Sources, /ui/Albums (120 rows, albumPart at a time), /ui/Search (results once "expr"
    // is sent), /ui/ContextMenu, the queue screen /ui/Queue (the pane's buttons; its queue
    // builder link turns the mode over), the actions /ui/DeletePlaylist (whose reply asks
    // first), /Clear and /Add; on the web listener /sharecfg (and its removal), /services and the
    // Wi-Fi page /wificfg (and what posting it answers). `name` replaces the player
    // name in /SyncStatus and /Status when not empty.
    bool serveSamples(const QString &folder = sampleFolder(), const QString &name = QString(),
                      const QString &mac = QString());
    // $TESTDATA/fakeplayer, else the folder compiled in.
    static QString sampleFolder();
    // The sample document `name` of that folder, empty when there is none.
    static QByteArray sample(const QString &name);
    // The rows of one part of /ui/Albums.
    static constexpr qsizetype albumPart = 50;

    // The /Status long-poll: a GET /Status whose "etag" equals the current etag is held until the
    // status changes or the "timeout" query runs out (timeout seconds times longPollUnit); any
    // other is answered at once with the current document. Setting a status turns the route on.
    void setStatus(const QByteArray &document, const QByteArray &etag);
    QByteArray statusEtag() const { return m_statusEtag; }
    // How long one second of the "timeout" query lasts (1 s by default).
    void setLongPollUnit(std::chrono::milliseconds unit) { m_longPollUnit = unit; }
    int heldStatusCount() const;
    // A player whose status lags behind what it does: from lagStatus() on, a status set (by the
    // test or by a change of the editable queue) is kept back, and the long-polls go on with the
    // one before, until catchUpStatus() gives the newest one (doing nothing when none lags).
    void lagStatus() { m_statusLags = true; }
    void catchUpStatus();

    // A queue of `length` numbered songs as a player keeps one: /Playlist gives its pages (as
    // numberedQueuePage does) in the order it has now, and /Move takes the song at "old" to
    // "new" (a move out of range is answered and changes nothing), /Delete takes the song at
    // place "id" out. queueOrder() is the songs' numbers in that order.
    void serveEditableQueue(quint32 length, std::optional<quint32> id);
    // What an editable queue does beyond that, as players differ.
    struct QueueChanges {
        // Each change (a move, a removal, a clear, an album played or added) gives the queue a new id,
        // the one before plus one, and the status names it under a new etag, as a player does.
        bool renumbers = false;
        // A change is made this long after it was answered: a player that answers before it acts.
        std::chrono::milliseconds madeAfter{0};
        // /Add?playnow=1 puts these songs in the queue's place (none: /Add changes nothing).
        std::optional<QList<quint32>> playNowQueue;
        // Any other /Add puts these songs in: right after the song playing (the status's <song>)
        // with playnow=-1 ("Play next"), at the end without it ("Add to the queue"). None: such
        // an /Add changes nothing.
        std::optional<QList<quint32>> addedSongs;
        // The answer to each change is held until release(): a player whose status tells of a
        // change before its answer comes.
        bool answersHeld = false;
        // The answer to each change comes this long after the request: a slow player. It makes
        // the change as the request comes in or, with actsAsItAnswers, just before it answers.
        std::chrono::milliseconds answerAfter{0};
        bool actsAsItAnswers = false;
    };
    void serveEditableQueue(quint32 length, std::optional<quint32> id, const QueueChanges &changes);
    QList<quint32> queueOrder() const { return m_queueOrder; }
    std::optional<quint32> queueId() const { return m_queueId; }

    // The samples' /upgrade check says this version waits to be installed (the sample itself
    // says the player is up to date).
    void offerFirmware(const QString &version) { m_firmwareOffer = version; }

    // A firmware update as a player runs it: the next GETs of /SyncStatus, whatever their route,
    // are answered with these documents one by one (UpgradeStatusStage1 and 2 roots), and then
    // the route answers again. The samples' /upgrade?upgrade=this starts upgradeStages().
    void beginUpgrade(QList<QByteArray> stages) { m_upgradeStages = std::move(stages); }
    int upgradeStagesLeft() const { return int(m_upgradeStages.size()); }
    // A download stage at 0, 50 and 100 percent, then the install stage.
    static QList<QByteArray> upgradeStages();

    // Sends every reply that was held.
    void release();
    int heldCount() const;
    // Held replies whose client is still connected: a client that gave up on its request (an
    // aborted reply) has closed the connection.
    int heldOpenCount() const;

    // A player that has stopped: from freeze() on, every request is taken in (and recorded) but
    // nothing is answered, held /Status long-polls included, until thaw() serves them all.
    void freeze() { m_frozen = true; }
    void thaw();
    bool frozen() const { return m_frozen; }

    QList<Request> requests() const { return m_requests; }
    // Requests for a path (query excluded), in arrival order.
    QList<Request> requests(const QByteArray &path) const;
    void clearRequests() { m_requests.clear(); }
    int connectionCount() const { return m_connectionSerial; }

signals:
    void requestReceived(const fakeplayer::Request &request);

private:
    friend class Connection;
    struct Route {
        Handler handler;
    };
    struct HeldStatus {
        QPointer<Connection> connection;
        QTimer *timer;
    };

    void serveScreenSamples(const std::map<QString, QByteArray> &docs);
    void accept(QTcpServer *server);
    void dispatch(Connection *connection, const Request &request);
    void serve(Connection *connection, const Request &request);
    // Sends a reply now, or once thawed.
    void answer(Connection *connection, const Reply &reply);
    void answerStatus(Connection *connection, const Request &request);
    Reply currentStatus() const;

    QTcpServer *m_api = nullptr;
    QTcpServer *m_web = nullptr;
    std::map<std::pair<QByteArray, QByteArray>, Route> m_routes;
    std::map<std::pair<QByteArray, QByteArray>, Route> m_webRoutes;
    QList<Request> m_requests;
    QList<std::pair<QPointer<Connection>, Reply>> m_held;
    bool m_frozen = false;
    QList<std::pair<QPointer<Connection>, Request>> m_frozenRequests;
    QList<std::pair<QPointer<Connection>, Reply>> m_frozenReplies;
    QList<HeldStatus> m_heldStatus;
    bool m_statusOn = false;
    QByteArray m_statusDocument;
    QByteArray m_statusEtag;
    bool m_statusLags = false;
    std::optional<std::pair<QByteArray, QByteArray>> m_lateStatus; // document, etag
    std::chrono::milliseconds m_longPollUnit{1000};
    int m_connectionSerial = 0;
    QList<QByteArray> m_upgradeStages;
    std::optional<QString> m_firmwareOffer;
    QList<quint32> m_queueOrder;
    std::optional<quint32> m_queueId;
};

// A loopback port whose connection attempts never complete (its accept queue is kept full), for
// connect time-outs.
class BlackholePort {
public:
    BlackholePort();
    ~BlackholePort();
    BlackholePort(const BlackholePort &) = delete;
    BlackholePort &operator=(const BlackholePort &) = delete;
    quint16 port() const { return m_port; }
    bool ok() const { return m_port != 0; }

private:
    int m_listener = -1;
    QList<int> m_fillers;
    quint16 m_port = 0;
};

// A loopback port on which nothing listens (connections are refused).
quint16 closedPort();

// One /Playlist page of a queue of `length` numbered songs ("Song 0" by "Band" ...): the songs
// from `start` to `end`, both included, that the queue holds; `id` is the queue's id attribute.
QByteArray numberedQueuePage(quint32 length, std::optional<quint32> id, quint32 start, quint32 end);
// The same page of a queue that holds the numbered songs `songs` in that order.
QByteArray numberedQueuePage(const QList<quint32> &songs, std::optional<quint32> id, quint32 start, quint32 end);

} // namespace fakeplayer
