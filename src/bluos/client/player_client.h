// One player's HTTP client: the request road (schema headers, remembered ui context, limits,
// errors) and every command and document request the program sends to a player.
#pragma once

#include "bluos/client/client_error.h"
#include "bluos/client/client_settings.h"
#include "bluos/client/request.h"
#include "bluos/client/stop_token.h"
#include "bluos/client/urls.h"
#include "bluos/documents/records.h"
#include "bluos/documents/replies.h"
#include "bluos/documents/screen_reader.h"
#include "bluos/documents/settings.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace bluos {

enum class RepeatMode { All, One, Off };

// What a preset stores: its name, the stream it plays and its artwork.
struct PresetInput {
    QString name;
    std::optional<QString> url;
    std::optional<QString> image;
};

// What /SyncStatus gives while following a firmware update: the stage of a running update, or
// the ordinary status document when none runs.
using UpgradeStatus = std::variant<UpgradeStage::Stage, SyncStatus>;

// A /Settings reply and the scheme and authority it came from, against which its links resolve.
struct SettingsText {
    QByteArray text;
    QString origin;
};

// Cheap to copy; copies share the network manager and the ui-context slot. Requests must be
// made on the thread of the ClientSettings. Each request function copies the client into its
// coroutine, so the object it is called on need not outlive the request.
class PlayerClient {
public:
    PlayerClient() = default;
    PlayerClient(const PlayerAddress &address, std::shared_ptr<ClientSettings> settings);

    const PlayerAddress &address() const { return m_address; }
    // "http://{ip}:{port}"; IPv6 in brackets.
    const QString &baseUrl() const { return m_baseUrl; }
    const std::shared_ptr<ClientSettings> &settings() const { return m_settings; }
    const ClientLimits &limits() const { return m_settings->limits(); }

    // A copy whose requests end (as interrupted) when the token stops.
    PlayerClient withStop(StopToken stop) const;
    const StopToken &stopToken() const { return m_stop; }

    // The last valid "x-sovi-ui-context" the player sent, shared by all copies.
    std::optional<QByteArray> currentUiContext() const;
    // Takes the reply's ui context when it is printable text within the size limit.
    void rememberUiContext(const HttpReply &reply) const;

    ClientResult<QUrl> playerUrl(const QString &path) const;
    ClientResult<QUrl> pageUrl(const QString &link) const;
    QString absoluteLink(const QString &link) const;
    // The unreadable-document error for a reply text and the reader's message.
    ClientError badXml(const QByteArray &text, const QString &readerMessage) const;
    // A mapped document (Status, SyncStatus, Queue, Presets, Configuration) from reply text; a
    // reader failure becomes BadXml.
    template <typename Reader>
    auto readReplyDocument(const QByteArray &text, Reader reader) const
        -> ClientResult<std::remove_cvref_t<decltype(reader(text).value())>>
    {
        auto record = reader(text);
        if (!record)
            return badXml(text, record.error().message);
        return std::move(record).value();
    }

    // The road: GET path (query pairs appended) with the schema headers and the ui context.
    // The body comes back as UTF-8 with invalid sequences replaced.
    QCoro::Task<ClientResult<QByteArray>> getText(QString path, QueryPairs query,
                                                  std::chrono::milliseconds timeout) const;
    // A GET of getText's kind with the ordinary request limit, the body dropped. Commands, like
    // every request below that changes the player (action links, alarm writes, the firmware
    // start, forms), go out once: a connection that drops is not tried again.
    QCoro::Task<ClientResult<void>> getCommand(QString path, QueryPairs query = {}) const;

    // Transport and queue commands.
    QCoro::Task<ClientResult<void>> play() const;
    QCoro::Task<ClientResult<void>> playQueueIndex(quint32 position) const;
    QCoro::Task<ClientResult<void>> seekTo(quint32 seconds) const;
    QCoro::Task<ClientResult<void>> pause() const;
    QCoro::Task<ClientResult<void>> togglePause() const;
    QCoro::Task<ClientResult<void>> stop() const;
    QCoro::Task<ClientResult<void>> skip() const;
    QCoro::Task<ClientResult<void>> back() const;
    QCoro::Task<ClientResult<void>> setVolume(int level) const;
    QCoro::Task<ClientResult<void>> setMute(bool on) const;
    QCoro::Task<ClientResult<void>> setRepeat(RepeatMode mode) const;
    QCoro::Task<ClientResult<void>> setShuffle(bool on) const;
    QCoro::Task<ClientResult<void>> sleep() const;
    QCoro::Task<ClientResult<void>> moveQueueItem(quint32 from, quint32 to) const;
    QCoro::Task<ClientResult<void>> deleteQueueItem(quint32 position) const;
    QCoro::Task<ClientResult<void>> saveQueueAs(QString name) const;
    QCoro::Task<ClientResult<void>> storePreset(quint32 id, PresetInput preset) const;
    QCoro::Task<ClientResult<void>> storeNewPreset(PresetInput preset) const;
    QCoro::Task<ClientResult<void>> addSlave(PlayerAddress follower) const;
    QCoro::Task<ClientResult<void>> removeSlave(PlayerAddress follower) const;

    // Document requests read into their records. Mapped documents fail with BadXml, hand-read
    // ones with ScreenDocument.
    QCoro::Task<ClientResult<Queue>> getQueuePage(quint32 start, quint32 end) const;
    QCoro::Task<ClientResult<Presets>> getPresets() const;
    QCoro::Task<ClientResult<UpgradeStatus>> getUpgradeStatus() const;
    QCoro::Task<ClientResult<Configuration>> getConfiguration() const;
    QCoro::Task<ClientResult<AlarmList>> getAlarms(QueryPairs query = {}) const;
    QCoro::Task<ClientResult<AlarmList>> setAlarmEnabled(quint32 id, bool on) const;
    QCoro::Task<ClientResult<AlarmList>> removeAlarm(quint32 id) const;
    QCoro::Task<ClientResult<RadioStations>> getRadioStations(QString path) const;
    QCoro::Task<ClientResult<UpgradeCheck>> upgradeRequest(std::optional<PlayerAddress> follower) const;
    QCoro::Task<ClientResult<Settings>> getSettings(std::optional<QString> id) const;
    QCoro::Task<ClientResult<void>> writeSetting(Setting setting, QString value) const;

    // Requests whose reply text is read elsewhere, or not at all.
    QCoro::Task<ClientResult<QByteArray>> playUrl(QString streamUrl) const;
    QCoro::Task<ClientResult<void>> postPresetOrder(quint32 prid, QList<std::pair<quint32, quint32>> moves) const;
    // Tells the player (or the follower's leader) to install what it offers; nothing is
    // checked here, so a failure is always the start's own.
    QCoro::Task<ClientResult<void>> startFirmwareUpdate(std::optional<PlayerAddress> follower) const;
    QCoro::Task<ClientResult<SettingsText>> settingsText(std::optional<QString> id) const;
    // A setting needs its name and write URL; the value is sent as a JSON string.
    QCoro::Task<ClientResult<void>> writeSetting(QString settingId, std::optional<QString> name,
                                                 std::optional<QString> url, QString value) const;
    // A UI-schema screen (a link of another screen, a menu, the sources) and the reply of an
    // action link with the dialog it may ask; unreadable ones fail with ScreenDocument.
    QCoro::Task<ClientResult<Screen>> getScreen(QString path) const;
    QCoro::Task<ClientResult<std::optional<Dialog>>> getActionReply(QString path) const;

    // The player's web server (port 80), without the schema headers.
    QCoro::Task<ClientResult<QByteArray>> getPage(QString link) const;
    QCoro::Task<ClientResult<QByteArray>> sendForm(WebForm form, std::map<QString, QString> values,
                                                   std::pair<QString, QString> button) const;
    QCoro::Task<ClientResult<void>> removeShares(QString action, QStringList shares) const;

    // Pages read into what they show. The readers never fail; only the request can.
    QCoro::Task<ClientResult<QList<WebForm>>> getPageForms(QString link) const;
    QCoro::Task<ClientResult<ShareForm>> getSharesPage() const;
    // Report pages asked for on the API port (schema headers; same-host redirects followed).
    QCoro::Task<ClientResult<QList<ServiceEntry>>> getServicesPage() const;
    QCoro::Task<ClientResult<UpgradePage>> getUpgradePage() const;
    QCoro::Task<ClientResult<QList<DetailLine>>> getDiagnostics() const;
    QCoro::Task<ClientResult<QList<QStringList>>> getReportTable(QString path) const;

private:
    struct UiContextSlot {
        mutable QMutex mutex;
        std::optional<QByteArray> value;
    };

    PlayerAddress m_address;
    QString m_baseUrl;
    std::shared_ptr<ClientSettings> m_settings;
    std::shared_ptr<UiContextSlot> m_uiContext;
    StopToken m_stop;
};

// "x-sovi-schema-version" and "x-sovi-ui-schema-version" values sent with API requests.
inline constexpr const char *schemaVersion = "35";
inline constexpr const char *uiSchemaVersion = "7";

QueryPairs upgradeQuery(const QString &kind, const std::optional<PlayerAddress> &follower);
QString jsonString(const QString &text);

// The pairs that save one alarm. Works on any alarm record with the fields of the /Alarms
// reader: id, hour, minute, days (seven flags, indexable), volume, fadein, shuffle, canShuffle,
// useBackup, end, duration, and the optional texts source, service, url, image.
template <typename Alarm>
QueryPairs alarmQuery(const Alarm &alarm, const QString &timeZone = localTimeZone())
{
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    QString days;
    for (int i = 0; i < 7; ++i)
        days.append(alarm.days[i] ? QLatin1Char('1') : QLatin1Char('0'));
    QueryPairs pairs{
        {QStringLiteral("hour"), QStringLiteral("%1").arg(uint(alarm.hour), 2, 10, QLatin1Char('0'))},
        {QStringLiteral("minute"), QStringLiteral("%1").arg(uint(alarm.minute), 2, 10, QLatin1Char('0'))},
        {QStringLiteral("days"), days},
        {QStringLiteral("volume"), QString::number(alarm.volume)},
        {QStringLiteral("fadein"), alarm.fadein ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("enable"), QStringLiteral("1")},
        {QStringLiteral("tz"), timeZone},
        {QStringLiteral("shuffle"), flag(alarm.shuffle)},
        {QStringLiteral("canShuffle"), flag(alarm.canShuffle)},
        {QStringLiteral("useBackup"), flag(alarm.useBackup)},
    };
    if (alarm.id != 0)
        pairs.append({QStringLiteral("id"), QString::number(alarm.id)});
    if (alarm.end)
        pairs.append({QStringLiteral("end"), *alarm.end});
    else
        pairs.append({QStringLiteral("duration"), QString::number(alarm.duration)});
    const auto optional = [&pairs](const char *name, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            pairs.append({QString::fromLatin1(name), *value});
    };
    optional("source", alarm.source);
    optional("service", alarm.service);
    optional("url", alarm.url);
    optional("image", alarm.image);
    return pairs;
}

} // namespace bluos
