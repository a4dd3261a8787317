#include "corvale/settings/settings_tasks.h"

#include "corvale/core/command_under_way.h"
#include "corvale/core/failures.h"
#include "corvale/core/user_reads.h"
#include "log/log.h"

namespace corvale::settings {

namespace {

constexpr const char *logTarget = "corvale_gui";

// The page shown is `player`'s settings page (with at least one level when `needsLevel`).
PageKind::Settings *shownSettings(AppState &state, const PlayerAddress &player, bool needsLevel)
{
    auto *settings = state.page.as<PageKind::Settings>();
    if (!settings || settings->player != player || (needsLevel && settings->subPages.empty()))
        return nullptr;
    return settings;
}

// Nothing more will come of the edit that was waiting for its page to be read again: the page
// shown is again what the window may edit.
void withdrawReplacement(AppContext &context)
{
    context.settingsOpenSerial->store(context.settingsEditSerial);
}

// Puts a settings level on the page as `open` says; false when the page has moved on.
bool placeLevel(AppContext &context, const std::optional<QString> &key, const SettingsOpen &open, quint64 epoch,
                const PlayerAddress &target, bluos::Settings document)
{
    AppState &state = context.state;
    PageKind::SettingsSubPage level{key, std::move(document)};
    if (open.as<SettingsOpen::Root>()) {
        if (context.selectionEpoch != epoch)
            return false;
        PageKind::Settings page{target};
        page.subPages.push_back(std::move(level));
        state.setPage(std::move(page));
        return true;
    }
    if (open.as<SettingsOpen::Group>()) {
        PageKind::Settings *settings = shownSettings(state, target, false);
        if (!settings)
            return false;
        settings->subPages.push_back(std::move(level));
        ++state.pageSerial;
        return true;
    }
    PageKind::Settings *settings = shownSettings(state, target, true);
    if (!settings)
        return false;
    // Read again in place: the page stays the same page.
    settings->subPages.back() = std::move(level);
    return true;
}

// A refused write is the user's to hear, in plain words, and the log's to keep.
void reportWriteFailure(const AppContextPtr &context, const bluos::Setting &setting, const bluos::ClientError &error,
                        const PlayerAddress &player)
{
    CLOG_WARN(logTarget, QStringLiteral("could not write the setting %1: %2").arg(setting.id, error.text()),
              {"id", player.toString()});
    reportFailureAs(context, player, settingLabel(setting), error);
}

} // namespace

QString settingLabel(const bluos::Setting &setting)
{
    return setting.displayName.value_or(setting.id);
}

QCoro::Task<void> readSettings(AppContextPtr context, bluos::PlayerClient client, std::optional<QString> key,
                               SettingsOpen open, quint64 epoch, PlayerAddress target)
{
    const UserRead userRead(context);
    auto read = co_await client.getSettings(key);
    AppContext &ctx = *context;
    const bool reload = open.as<SettingsOpen::Reload>() != nullptr;
    if (!read) {
        if (reload)
            withdrawReplacement(ctx);
        if (read.error().interrupted() || !userRead.wanted())
            co_return;
        CLOG_WARN(logTarget, QStringLiteral("could not read settings: %1").arg(read.error().text()),
                  {"id", target.toString()});
        reportFailureAs(context, target, QStringLiteral("could not read settings"), read.error());
        co_return;
    }
    // The user has gone elsewhere meanwhile: the settings they left do not come back.
    if (!userRead.wanted() || !placeLevel(ctx, key, open, epoch, target, std::move(read).value())) {
        if (reload)
            withdrawReplacement(ctx);
        co_return;
    }
    ctx.publisher->publishNav(ctx);
    ctx.showPage();
}

QCoro::Task<void> writeSettingJson(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                                   QString value, bluos::Setting setting, std::optional<QString> levelKey,
                                   PlayerAddress player)
{
    co_await underWay.turn();
    const auto written = co_await client.writeSetting(setting, value);
    AppContext &ctx = *context;
    if (!written) {
        if (!written.error().interrupted())
            reportWriteFailure(context, setting, written.error(), player);
        co_return;
    }
    // A button does something rather than holding a value: say that it was pressed.
    if (setting.settingClass == bluos::SettingClass::Button)
        ctx.toast(settingLabel(setting) + QChar(0x2026));
    // Named, not braced inside the co_await: GCC 12 mishandles such temporaries.
    const SettingsOpen reload = SettingsOpen::Reload{player};
    co_await readSettings(context, client, std::move(levelKey), reload, ctx.selectionEpoch, player);
}

QCoro::Task<void> changeSetting(AppContextPtr context, CommandUnderWay underWay, bluos::PlayerClient client,
                                bluos::Setting setting, QString value, PlayerAddress player,
                                std::optional<QString> levelKey, bool notTyped)
{
    co_await underWay.turn();
    // A newer value of the same setting, asked while this one waited, is written instead.
    if (!underWay.current())
        co_return;
    const auto written = co_await client.writeSetting(setting, value);
    AppContext &ctx = *context;
    if (!written) {
        if (written.error().interrupted())
            co_return;
        reportWriteFailure(context, setting, written.error(), player);
        underWay.end();
        // A switch, list or slider shows the value last read again; a typed text stays typed.
        if (notTyped) {
            ++ctx.settingsEditSerial;
            ctx.showPage();
        }
        co_return;
    }
    TypedSettings &typed = ctx.state.typedSettings;
    if (typed.player == player && typed.subPageTitle == levelKey)
        typed.texts.remove(setting.id);
    if (notTyped)
        ++ctx.settingsEditSerial;
    underWay.readingBack();
    // Still under way: the row shows the value asked until the level read again says what the
    // player holds, so that a second flip meanwhile counts from it. (Named, not braced inside the
    // co_await: GCC 12 mishandles such temporaries.)
    const SettingsOpen reload = SettingsOpen::Reload{player};
    co_await readSettings(context, client, std::move(levelKey), reload, ctx.selectionEpoch, player);
}

} // namespace corvale::settings
