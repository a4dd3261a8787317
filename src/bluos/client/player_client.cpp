/*
 * Turns player operations into HTTP requests and their replies into typed results or a
 * ClientError. The public methods are thin: they hand a copy of the client to a coroutine in the
 * unnamed namespace, which resolves the URL, sends the request through sendHttp() and reads the
 * reply. textTask() serves plain GETs with the schema headers, requestTask() and writeTask() serve
 * requests that were built whole. Copies of a client share its settings and one remembered ui
 * context, which text replies update and later text requests send back. Requests meant to change
 * the player set `once`.
 */
#include "bluos/client/player_client.h"

#include "log/log.h"

#include <QMutexLocker>

#include <algorithm>

namespace bluos {

namespace {

constexpr std::string_view logTarget = "bluos::client";
using std::chrono::milliseconds;

// Only textTask() sends these; settings, pages, forms and JSON writes go without them. The ui
// context is added once an earlier reply has supplied one.
HeaderPairs schemaHeaders(const PlayerClient &client)
{
    HeaderPairs headers{{"x-sovi-schema-version", schemaVersion}, {"x-sovi-ui-schema-version", uiSchemaVersion}};
    if (auto context = client.currentUiContext())
        headers.append({"x-sovi-ui-context", *context});
    return headers;
}

// `once`: the request changes the player and must not be sent twice (HttpRequest::once).
QCoro::Task<ClientResult<QByteArray>> textTask(PlayerClient self, QString path, QueryPairs query, milliseconds timeout,
                                               bool once = false)
{
    // The client and the other arguments are taken by value because the coroutine goes on after
    // its caller has returned; a reference to a temporary would dangle after the first co_await. A
    // path that playerUrl() refuses ends here, before anything is sent.
    auto url = self.playerUrl(path);
    if (!url)
        co_return url.error();
    HttpRequest request;
    request.url = withQuery(url.value(), query);
    request.headers = schemaHeaders(self);
    request.timeout = timeout;
    request.once = once;
    auto reply = co_await sendHttp(self.settings(), self.address(), std::move(request), self.stopToken());
    if (!reply)
        co_return reply.error();
    // self is a copy, but the slot for the context is shared, so the client this was called on and
    // its other copies see the new value too.
    self.rememberUiContext(reply.value());
    co_return std::move(reply.value().body);
}

// The reply's text is dropped and any reply without an error counts as success. Its ui context has
// been remembered by then, as for every text request.
QCoro::Task<ClientResult<void>> commandTask(PlayerClient self, QString path, QueryPairs query)
{
    auto text = co_await textTask(self, std::move(path), std::move(query), self.limits().request, true);
    if (!text)
        co_return text.error();
    co_return ClientResult<void>{};
}

QCoro::Task<ClientResult<HttpReply>> requestTask(PlayerClient self, HttpRequest request)
{
    // Requests built elsewhere still go only to this player.
    auto url = self.playerUrl(request.url.toString(QUrl::FullyEncoded));
    if (!url)
        co_return url.error();
    // The URL resolved above serves as a check only; the request goes out with the URL it was
    // built with.
    co_return co_await sendHttp(self.settings(), self.address(), std::move(request), self.stopToken());
}

// Sets bodyUse and once itself, whatever the caller put there, so builders such as jsonPost() can
// leave them alone.
QCoro::Task<ClientResult<void>> writeTask(PlayerClient self, HttpRequest request)
{
    request.bodyUse = HttpRequest::BodyUse::Drop;
    // Qt sends even a POST again after a dropped connection.
    request.once = true;
    auto reply = co_await requestTask(self, std::move(request));
    if (!reply)
        co_return reply.error();
    co_return ClientResult<void>{};
}

// Only builds the request. Sending it through writeTask() is what makes it a once-only write.
HttpRequest jsonPost(const QUrl &url, QByteArray body, milliseconds timeout)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.timeout = timeout;
    return request;
}

// The id goes into both the query and the body. For prid 5 with the moves 1 to 3 and 2 to 1 the
// body is {"prid":5,"ordering":[{"from":1,"to":3},{"from":2,"to":1}]}. An empty list of moves is
// still posted, with an empty ordering.
QCoro::Task<ClientResult<void>> postPresetOrderTask(PlayerClient self, quint32 prid,
                                                    QList<std::pair<quint32, quint32>> moves)
{
    const QString number = QString::number(prid);
    auto url = self.playerUrl(QStringLiteral("/Presets/edit?prid=") + number);
    if (!url)
        co_return url.error();
    QByteArray body = "{\"prid\":" + number.toLatin1() + ",\"ordering\":[";
    for (qsizetype i = 0; i < moves.size(); ++i) {
        if (i > 0)
            body.append(',');
        body.append("{\"from\":" + QByteArray::number(moves[i].first) + ",\"to\":" + QByteArray::number(moves[i].second)
                    + '}');
    }
    body.append("]}");
    co_return co_await writeTask(self, jsonPost(url.value(), std::move(body), self.limits().request));
}

// Both the name and the target are needed: the name becomes the JSON key and the target the URL. A
// setting that lacks either is refused without a request.
QCoro::Task<ClientResult<void>> writeSettingTask(PlayerClient self, QString settingId, std::optional<QString> name,
                                                 std::optional<QString> target, QString value)
{
    if (!name || !target)
        co_return ClientError::message(
            QStringLiteral("the setting %1 says nothing about where to write it").arg(settingId));
    auto url = self.playerUrl(*target);
    if (!url)
        co_return url.error();
    // The value goes out as a JSON string even when it looks like a number or a truth value: name
    // bass and value 3 give {"bass":"3"}.
    const QByteArray body =
        (QLatin1Char('{') + jsonString(*name) + QLatin1Char(':') + jsonString(value) + QLatin1Char('}')).toUtf8();
    co_return co_await writeTask(self, jsonPost(url.value(), body, self.limits().request));
}

// Returns the raw text together with the scheme, host and port it was asked from, which the
// settings reader takes along with the text. Without an id the query is left out.
QCoro::Task<ClientResult<SettingsText>> settingsTask(PlayerClient self, std::optional<QString> id)
{
    auto url = self.playerUrl(QStringLiteral("/Settings"));
    if (!url)
        co_return url.error();
    HttpRequest request;
    request.url = id ? withQuery(url.value(), {{QStringLiteral("id"), *id}}) : url.value();
    request.timeout = self.limits().request;
    // Has to be taken before the request is moved into sendHttp() below.
    const QString origin = request.url.scheme() + QStringLiteral("://") + request.url.authority(QUrl::FullyEncoded);
    auto reply = co_await sendHttp(self.settings(), self.address(), std::move(request), self.stopToken());
    if (!reply)
        co_return reply.error();
    co_return SettingsText{std::move(reply.value().body), origin};
}

// A GET through the road, read by a mapped reader (BadXml) or a hand-written one (ScreenDocument).
template <typename Record, typename Reader>
QCoro::Task<ClientResult<Record>> documentTask(PlayerClient self, QString path, QueryPairs query, milliseconds timeout,
                                               Reader reader, bool mapped, bool once = false)
{
    auto text = co_await textTask(self, std::move(path), std::move(query), timeout, once);
    if (!text)
        co_return text.error();
    // This is a plain if, so both branches are compiled for every reader: a mapped reader's
    // result, too, must offer error().message and value().
    if (mapped)
        co_return self.readReplyDocument(text.value(), reader);
    auto record = reader(text.value());
    if (!record)
        co_return ClientError::screenDocument(record.error().message);
    co_return std::move(record).value();
}

// One /SyncStatus reply is read in two ways. It is first searched for an upgrade stage, and only a
// reply without one is read as an ordinary sync status; the order keeps a reply sent during an
// upgrade away from the second reader.
QCoro::Task<ClientResult<UpgradeStatus>> upgradeStatusTask(PlayerClient self)
{
    auto text = co_await textTask(self, QStringLiteral("/SyncStatus"), {}, self.limits().request);
    if (!text)
        co_return text.error();
    auto stage = readUpgradeStage(text.value());
    if (!stage)
        co_return ClientError::screenDocument(stage.error().message);
    if (stage.value().stage)
        co_return UpgradeStatus(*stage.value().stage);
    auto status = self.readReplyDocument(text.value(), &readSyncStatus);
    if (!status)
        co_return status.error();
    co_return UpgradeStatus(std::move(status).value());
}

// The two failures stay apart: a request error is passed on as it is, while a text that cannot be
// read becomes a screenDocument error.
QCoro::Task<ClientResult<Settings>> settingsDocumentTask(PlayerClient self, std::optional<QString> id)
{
    auto reply = co_await self.settingsText(std::move(id));
    if (!reply)
        co_return reply.error();
    auto settings = readSettingsDocument(reply.value().text, reply.value().origin);
    if (!settings)
        co_return ClientError::screenDocument(settings.error().message);
    co_return std::move(settings).value();
}

// Uses the longer upgrade limit, 60 seconds by default. Success means that the player answered the
// request, not that the update is done.
QCoro::Task<ClientResult<void>> firmwareTask(PlayerClient self, std::optional<PlayerAddress> follower)
{
    auto started = co_await textTask(self, QStringLiteral("/upgrade"), upgradeQuery(QStringLiteral("this"), follower),
                                     self.limits().upgrade, true);
    if (!started)
        co_return started.error();
    co_return ClientResult<void>{};
}

// Resolves the link with pageUrl() where textTask() uses playerUrl(), sends no schema headers and
// leaves the remembered ui context as it is.
QCoro::Task<ClientResult<QByteArray>> pageTask(PlayerClient self, QString link)
{
    auto url = self.pageUrl(link);
    if (!url)
        co_return url.error();
    HttpRequest request;
    request.url = url.value();
    request.timeout = self.limits().request;
    auto reply = co_await sendHttp(self.settings(), self.address(), std::move(request), self.stopToken());
    if (!reply)
        co_return reply.error();
    co_return std::move(reply.value().body);
}

// The same encoded fields travel either as the body of a POST or as the query of a GET, depending
// on the form. Unlike writeTask() it keeps the reply's body, since the answer to a form is itself
// a page.
QCoro::Task<ClientResult<QByteArray>> formTask(PlayerClient self, WebForm form, std::map<QString, QString> values,
                                               std::pair<QString, QString> button)
{
    const QByteArray body = formEncode(form, values, button).toLatin1();
    auto url = self.pageUrl(form.action);
    if (!url)
        co_return url.error();
    HttpRequest request;
    request.timeout = self.limits().request;
    if (form.post) {
        request.method = "POST";
        request.url = url.value();
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = body;
    } else {
        // Works on the encoded bytes because the fields are already encoded; joining them as
        // decoded text could encode them twice. An action "/x?noheader=1" with the field a=b gives
        // "/x?noheader=1&a=b", and "/x" gives "/x?a=b".
        QByteArray target = url.value().toEncoded();
        target.append(form.action.contains(QLatin1Char('?')) ? '&' : '?');
        target.append(body);
        request.url = QUrl::fromEncoded(target, QUrl::StrictMode);
    }
    // Holds for GET forms as well: sending a form may change the player whatever its method.
    request.once = true;
    auto reply = co_await requestTask(self, std::move(request));
    if (!reply)
        co_return reply.error();
    co_return std::move(reply.value().body);
}

// A page read by a reader that cannot fail: only the request's errors come back.
template <typename Result>
QCoro::Task<ClientResult<Result>> readPageTask(QCoro::Task<ClientResult<QByteArray>> request,
                                               Result (*reader)(QStringView))
{
    // QCoro tasks start when they are created, so the request is already under way when it is
    // passed in here.
    auto text = co_await std::move(request);
    if (!text)
        co_return text.error();
    // The reader sees a view of a temporary string that is gone after this statement, so its
    // result must own its texts. Bytes that are not valid UTF-8 become replacement characters
    // instead of an error.
    co_return reader(QString::fromUtf8(text.value()));
}

// Imitates the page's form with a ticked box for each share: the shares a and b give
// "remove=Remove+selected+shares&a=on&b=on". Names are percent-encoded so that an & or = inside
// one does not split the pair. An empty list still posts the button alone.
QCoro::Task<ClientResult<void>> removeSharesTask(PlayerClient self, QString action, QStringList shares)
{
    QByteArray body = "remove=Remove+selected+shares";
    for (const QString &share : shares)
        body.append('&' + percentEncode(share) + "=on");
    auto url = self.pageUrl(action);
    if (!url)
        co_return url.error();
    HttpRequest request;
    request.method = "POST";
    request.url = url.value();
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = body;
    request.timeout = self.limits().request;
    co_return co_await writeTask(self, std::move(request));
}

QString addressPairText(const PlayerAddress &address)
{
    return address.hostText();
}

// Host and port are separate pairs, and the port is sent even when it is the usual one.
QueryPairs followerPairs(const PlayerAddress &follower)
{
    return {{QStringLiteral("slave"), addressPairText(follower)},
            {QStringLiteral("port"), QString::number(follower.port())}};
}

QString num(quint32 value)
{
    return QString::number(value);
}

// preset.url must be set, as it is read unchecked; storePreset() and storeNewPreset() both test it
// first. An empty name is left out, but an image that is present is sent even when empty. Without
// an id the pair is missing altogether.
QueryPairs presetPairs(std::optional<quint32> id, const PresetInput &preset)
{
    QueryPairs pairs;
    if (id)
        pairs.append({QStringLiteral("id"), num(*id)});
    pairs.append({QStringLiteral("url"), *preset.url});
    if (!preset.name.isEmpty())
        pairs.append({QStringLiteral("name"), preset.name});
    if (preset.image)
        pairs.append({QStringLiteral("image"), *preset.image});
    return pairs;
}

// Wraps an error that is known before any request as a task, so callers await it like any other
// result.
QCoro::Task<ClientResult<void>> refused(ClientError error)
{
    co_return error;
}

// Any pair beside the time zone makes an /Alarms request a change: a save, a switch, a removal.
bool changesAlarms(const QueryPairs &query)
{
    // An empty query or one with tz alone gives false; tz together with id and enable gives true.
    return std::any_of(query.cbegin(), query.cend(), [](const auto &pair) { return pair.first != u"tz"; });
}

} // namespace

// Each client built here gets a context slot of its own; only copies share one. Two clients built
// separately for the same player therefore do not see each other's context.
PlayerClient::PlayerClient(const PlayerAddress &address, std::shared_ptr<ClientSettings> settings)
    : m_address(address), m_baseUrl(baseUrlOf(address)), m_settings(std::move(settings)),
      m_uiContext(std::make_shared<UiContextSlot>())
{}

// Only the stop token differs in the copy: settings, address and ui context stay common, and
// requests made through the original keep its own token.
PlayerClient PlayerClient::withStop(StopToken stop) const
{
    PlayerClient copy = *this;
    copy.m_stop = std::move(stop);
    return copy;
}

// Returns a copy made under the lock, so the caller can use it while another request replaces the
// value.
std::optional<QByteArray> PlayerClient::currentUiContext() const
{
    QMutexLocker lock(&m_uiContext->mutex);
    return m_uiContext->value;
}

// The value is sent back later as a request header, so it is checked before it is kept. A missing
// or refused value leaves the earlier one in place. The method can be const because the slot lies
// behind a shared pointer.
void PlayerClient::rememberUiContext(const HttpReply &reply) const
{
    const auto value = reply.header("x-sovi-ui-context");
    if (!value)
        return;
    for (char ch : *value) {
        const auto c = uchar(ch);
        // Printable ASCII and the tab pass. A line break must not, as it would end the header line
        // early when the value is sent back.
        if ((c < 0x20 || c > 0x7e) && c != 0x09) {
            CLOG_DEBUG(logTarget, QStringLiteral("ui context is not text; ignoring it"),
                       {"device", m_address.toString()});
            return;
        }
    }
    // A value of exactly the limit, 8192 bytes by default, is still kept.
    if (value->size() > limits().uiContextBytes) {
        CLOG_DEBUG(logTarget, QStringLiteral("ui context is %1 bytes; ignoring it").arg(value->size()),
                   {"device", m_address.toString()});
        return;
    }
    QMutexLocker lock(&m_uiContext->mutex);
    // Players may repeat the same context with each reply; only a real change is stored and
    // logged.
    if (m_uiContext->value && *m_uiContext->value == *value)
        return;
    m_uiContext->value = *value;
    // The lock is released before logging so that other requests do not wait for the log.
    lock.unlock();
    CLOG_DEBUG(logTarget, QStringLiteral("the player changed its ui context"), {"device", m_address.toString()});
}

// The bluos:: is needed: inside the class the plain name finds this method, which hides the free
// function. The same goes for the two methods below.
ClientResult<QUrl> PlayerClient::playerUrl(const QString &path) const
{
    return bluos::playerUrl(m_address, m_baseUrl, path);
}

ClientResult<QUrl> PlayerClient::pageUrl(const QString &link) const
{
    return bluos::pageUrl(m_address, link);
}

QString PlayerClient::absoluteLink(const QString &link) const
{
    return bluos::absoluteLink(m_baseUrl, link);
}

// The reply is clipped before it goes into the error, so a large document does not travel along
// whole.
ClientError PlayerClient::badXml(const QByteArray &text, const QString &readerMessage) const
{
    return ClientError::badXml(clipText(QString::fromUtf8(text)), readerMessage, m_address);
}

// For reads only: once stays false here, so the request may be sent again after a dropped
// connection. Anything that changes the player belongs in getCommand().
QCoro::Task<ClientResult<QByteArray>> PlayerClient::getText(QString path, QueryPairs query, milliseconds timeout) const
{
    return textTask(*this, std::move(path), std::move(query), timeout);
}

QCoro::Task<ClientResult<void>> PlayerClient::getCommand(QString path, QueryPairs query) const
{
    return commandTask(*this, std::move(path), std::move(query));
}

// /Play without a pair; playQueueIndex(), seekTo() and playUrl() use the same path and differ only
// in the pair they add.
QCoro::Task<ClientResult<void>> PlayerClient::play() const
{
    return getCommand(QStringLiteral("/Play"));
}
QCoro::Task<ClientResult<void>> PlayerClient::playQueueIndex(quint32 position) const
{
    return getCommand(QStringLiteral("/Play"), {{QStringLiteral("id"), num(position)}});
}
QCoro::Task<ClientResult<void>> PlayerClient::seekTo(quint32 seconds) const
{
    return getCommand(QStringLiteral("/Play"), {{QStringLiteral("seek"), num(seconds)}});
}
QCoro::Task<ClientResult<void>> PlayerClient::pause() const
{
    return getCommand(QStringLiteral("/Pause"));
}
QCoro::Task<ClientResult<void>> PlayerClient::togglePause() const
{
    return getCommand(QStringLiteral("/Pause"), {{QStringLiteral("toggle"), QStringLiteral("1")}});
}
QCoro::Task<ClientResult<void>> PlayerClient::stop() const
{
    return getCommand(QStringLiteral("/Stop"));
}
QCoro::Task<ClientResult<void>> PlayerClient::skip() const
{
    return getCommand(QStringLiteral("/Skip"));
}
QCoro::Task<ClientResult<void>> PlayerClient::back() const
{
    return getCommand(QStringLiteral("/Back"));
}
// Out-of-range levels are pulled to the nearest end and still sent: 130 becomes 100 and -5 becomes
// 0.
QCoro::Task<ClientResult<void>> PlayerClient::setVolume(int level) const
{
    return getCommand(QStringLiteral("/Volume"),
                      {{QStringLiteral("level"), QString::number(std::clamp(level, 0, 100))}});
}
QCoro::Task<ClientResult<void>> PlayerClient::setMute(bool on) const
{
    return getCommand(QStringLiteral("/Volume"),
                      {{QStringLiteral("mute"), on ? QStringLiteral("1") : QStringLiteral("0")}});
}
// The numbers are the player's own: 0 repeats all, 1 repeats one, and any other mode is sent as 2.
QCoro::Task<ClientResult<void>> PlayerClient::setRepeat(RepeatMode mode) const
{
    const QString state = mode == RepeatMode::All ? QStringLiteral("0")
        : mode == RepeatMode::One                 ? QStringLiteral("1")
                                                  : QStringLiteral("2");
    return getCommand(QStringLiteral("/Repeat"), {{QStringLiteral("state"), state}});
}
QCoro::Task<ClientResult<void>> PlayerClient::setShuffle(bool on) const
{
    return getCommand(QStringLiteral("/Shuffle"),
                      {{QStringLiteral("state"), on ? QStringLiteral("1") : QStringLiteral("0")}});
}
QCoro::Task<ClientResult<void>> PlayerClient::sleep() const
{
    return getCommand(QStringLiteral("/Sleep"));
}
// The player names the target "new" and the source "old"; mind that the pairs stand in the
// opposite order to the arguments.
QCoro::Task<ClientResult<void>> PlayerClient::moveQueueItem(quint32 from, quint32 to) const
{
    return getCommand(QStringLiteral("/Move"), {{QStringLiteral("new"), num(to)}, {QStringLiteral("old"), num(from)}});
}
QCoro::Task<ClientResult<void>> PlayerClient::deleteQueueItem(quint32 position) const
{
    return getCommand(QStringLiteral("/Delete"), {{QStringLiteral("id"), num(position)}});
}
QCoro::Task<ClientResult<void>> PlayerClient::saveQueueAs(QString name) const
{
    return getCommand(QStringLiteral("/Save"), {{QStringLiteral("name"), name}});
}
// The check must come before presetPairs(), which reads the url without testing it.
QCoro::Task<ClientResult<void>> PlayerClient::storePreset(quint32 id, PresetInput preset) const
{
    if (!preset.url)
        return refused(ClientError::message(QStringLiteral("a preset needs something to play")));
    return getCommand(QStringLiteral("/SetPreset"), presetPairs(id, preset));
}
// Leaves out the id, which is all that sets this request apart from storing into a given preset.
QCoro::Task<ClientResult<void>> PlayerClient::storeNewPreset(PresetInput preset) const
{
    if (!preset.url)
        return refused(ClientError::message(QStringLiteral("a preset needs something to play")));
    return getCommand(QStringLiteral("/SetPreset"), presetPairs(std::nullopt, preset));
}
// The request goes to this client's player and names the other one; the follower itself is not
// contacted from here.
QCoro::Task<ClientResult<void>> PlayerClient::addSlave(PlayerAddress follower) const
{
    return getCommand(QStringLiteral("/AddSlave"), followerPairs(follower));
}
QCoro::Task<ClientResult<void>> PlayerClient::removeSlave(PlayerAddress follower) const
{
    return getCommand(QStringLiteral("/RemoveSlave"), followerPairs(follower));
}

// Not a getCommand(), because the caller gets the reply's text; it is sent once all the same.
QCoro::Task<ClientResult<QByteArray>> PlayerClient::playUrl(QString streamUrl) const
{
    return textTask(*this, QStringLiteral("/Play"), {{QStringLiteral("url"), streamUrl}}, limits().request, true);
}
QCoro::Task<ClientResult<void>> PlayerClient::postPresetOrder(quint32 prid,
                                                              QList<std::pair<quint32, quint32>> moves) const
{
    return postPresetOrderTask(*this, prid, std::move(moves));
}
QCoro::Task<ClientResult<void>> PlayerClient::startFirmwareUpdate(std::optional<PlayerAddress> follower) const
{
    return firmwareTask(*this, follower);
}
QCoro::Task<ClientResult<Queue>> PlayerClient::getQueuePage(quint32 start, quint32 end) const
{
    return documentTask<Queue>(*this, QStringLiteral("/Playlist"),
                               {{QStringLiteral("start"), num(start)}, {QStringLiteral("end"), num(end)}},
                               limits().request, &readQueue, true);
}
QCoro::Task<ClientResult<Presets>> PlayerClient::getPresets() const
{
    return documentTask<Presets>(*this, QStringLiteral("/Presets"), {}, limits().request, &readPresets, true);
}
QCoro::Task<ClientResult<UpgradeStatus>> PlayerClient::getUpgradeStatus() const
{
    return upgradeStatusTask(*this);
}
QCoro::Task<ClientResult<Configuration>> PlayerClient::getConfiguration() const
{
    return documentTask<Configuration>(*this, QStringLiteral("/ui/Configuration"), {}, limits().request,
                                       &readConfiguration, true);
}
QCoro::Task<ClientResult<AlarmList>> PlayerClient::getAlarms(QueryPairs query) const
{
    // Has to be worked out before the query is moved into the call below. A plain listing may be
    // repeated after a dropped connection, a change may not.
    const bool change = changesAlarms(query);
    return documentTask<AlarmList>(*this, QStringLiteral("/Alarms"), std::move(query), limits().request, &readAlarms,
                                   false, change);
}
// Goes through getAlarms(), where the id and enable pairs mark it as a change. The list returned
// comes from the reply to the change itself, so no second request is made.
QCoro::Task<ClientResult<AlarmList>> PlayerClient::setAlarmEnabled(quint32 id, bool on) const
{
    return getAlarms(
        {{QStringLiteral("id"), num(id)}, {QStringLiteral("enable"), on ? QStringLiteral("1") : QStringLiteral("0")}});
}
QCoro::Task<ClientResult<AlarmList>> PlayerClient::removeAlarm(quint32 id) const
{
    return getAlarms({{QStringLiteral("delete"), QStringLiteral("1")}, {QStringLiteral("id"), num(id)}});
}
QCoro::Task<ClientResult<RadioStations>> PlayerClient::getRadioStations(QString path) const
{
    return documentTask<RadioStations>(*this, std::move(path), {}, limits().request, &readRadioStations, false);
}
// Shares its path and time limit with startFirmwareUpdate(); only the value of the upgrade pair,
// check instead of this, keeps it from starting an update.
QCoro::Task<ClientResult<UpgradeCheck>> PlayerClient::upgradeRequest(std::optional<PlayerAddress> follower) const
{
    return documentTask<UpgradeCheck>(*this, QStringLiteral("/upgrade"),
                                      upgradeQuery(QStringLiteral("check"), follower), limits().upgrade,
                                      &readUpgradeCheck, false);
}
QCoro::Task<ClientResult<Settings>> PlayerClient::getSettings(std::optional<QString> id) const
{
    return settingsDocumentTask(*this, std::move(id));
}
// Passes on the three fields a write needs; whether name and url are present is checked in
// writeSettingTask().
QCoro::Task<ClientResult<void>> PlayerClient::writeSetting(Setting setting, QString value) const
{
    return writeSetting(setting.id, setting.name, setting.url, std::move(value));
}
QCoro::Task<ClientResult<SettingsText>> PlayerClient::settingsText(std::optional<QString> id) const
{
    return settingsTask(*this, std::move(id));
}
QCoro::Task<ClientResult<void>> PlayerClient::writeSetting(QString settingId, std::optional<QString> name,
                                                           std::optional<QString> url, QString value) const
{
    return writeSettingTask(*this, std::move(settingId), std::move(name), std::move(url), std::move(value));
}
// Treated as a read that may be repeated. A link that does something belongs in getActionReply(),
// which sends it once.
QCoro::Task<ClientResult<Screen>> PlayerClient::getScreen(QString path) const
{
    return documentTask<Screen>(
        *this, std::move(path), {}, limits().request, [](const QByteArray &text) { return readScreen(text); }, false);
}
QCoro::Task<ClientResult<std::optional<Dialog>>> PlayerClient::getActionReply(QString path) const
{
    // An action link changes the player (plays, clears, adds): it goes out once.
    return documentTask<std::optional<Dialog>>(
        *this, std::move(path), {}, limits().request, [](const QByteArray &text) { return readDialog(text); }, false,
        true);
}
QCoro::Task<ClientResult<QByteArray>> PlayerClient::getPage(QString link) const
{
    return pageTask(*this, std::move(link));
}
QCoro::Task<ClientResult<QByteArray>> PlayerClient::sendForm(WebForm form, std::map<QString, QString> values,
                                                             std::pair<QString, QString> button) const
{
    return formTask(*this, std::move(form), std::move(values), std::move(button));
}
QCoro::Task<ClientResult<void>> PlayerClient::removeShares(QString action, QStringList shares) const
{
    return removeSharesTask(*this, std::move(action), std::move(shares));
}

// Anything other than "this" becomes a check, so a mistyped kind cannot start an update. The
// follower's pairs are added only when one is given.
QueryPairs upgradeQuery(const QString &kind, const std::optional<PlayerAddress> &follower)
{
    QueryPairs pairs{
        {QStringLiteral("upgrade"), kind == QLatin1String("this") ? QStringLiteral("this") : QStringLiteral("check")}};
    if (follower)
        pairs.append(followerPairs(*follower));
    return pairs;
}

// Returns the text with its surrounding quotes, ready to stand as a key or a value. It goes
// through UTF-16 units, so characters outside ASCII, surrogate pairs included, pass unchanged; the
// caller encodes the result as UTF-8.
QString jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(QLatin1Char('"'));
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out.append(QLatin1String("\\\""));
            break;
        case '\\':
            out.append(QLatin1String("\\\\"));
            break;
        case '\t':
            out.append(QLatin1String("\\t"));
            break;
        case '\n':
            out.append(QLatin1String("\\n"));
            break;
        case '\r':
            out.append(QLatin1String("\\r"));
            break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(QLatin1Char('"'));
    return out;
}

// The page methods from here on pair a request with a reader that cannot fail, so an unexpected
// page shows as whatever the reader makes of it, not as an error.
QCoro::Task<ClientResult<QList<WebForm>>> PlayerClient::getPageForms(QString link) const
{
    return readPageTask(getPage(std::move(link)), &pages::readForms);
}
QCoro::Task<ClientResult<ShareForm>> PlayerClient::getSharesPage() const
{
    return readPageTask(getPage(QStringLiteral("/sharecfg?noheader=1")), &pages::readSharesForm);
}
// The href value is percent-encoded so that its own ? and = stay part of it; decoded it reads
// /services?noheader=1. Being a getText() request, it also carries the schema headers, unlike
// getSharesPage().
QCoro::Task<ClientResult<QList<ServiceEntry>>> PlayerClient::getServicesPage() const
{
    return readPageTask(getText(QStringLiteral("/redirectToCp?href=%2Fservices%3Fnoheader%3D1"), {}, limits().request),
                        &pages::readServices);
}
// The same path as the firmware requests but without the upgrade pair, and with the ordinary
// request limit.
QCoro::Task<ClientResult<UpgradePage>> PlayerClient::getUpgradePage() const
{
    return readPageTask(getText(QStringLiteral("/upgrade?noheader=1"), {}, limits().request), &pages::readUpgradePage);
}
QCoro::Task<ClientResult<QList<DetailLine>>> PlayerClient::getDiagnostics() const
{
    return readPageTask(getText(QStringLiteral("/redirectToCp?href=/diagnostics"), {}, limits().request),
                        &pages::readDiagnostics);
}
// The path comes from the caller and is resolved by playerUrl() in textTask(), so a refused one
// comes back as an error without a request.
QCoro::Task<ClientResult<QList<QStringList>>> PlayerClient::getReportTable(QString path) const
{
    return readPageTask(getText(std::move(path), {}, limits().request), &pages::readTableRows);
}

} // namespace bluos
