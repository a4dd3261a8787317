/*
 * Stores an item as a player preset after comparing its URL with those of the presets already
 * there, and reports the outcome in a notice. An interrupted save ends without one.
 */
#include "corvale/browse/add_preset.h"

#include "corvale/core/failures.h"
#include "log/log.h"

namespace corvale::browse {

namespace {
constexpr const char *logTarget = "corvale_gui";
} // namespace

// The parameters are taken by value because the coroutine still uses them after each co_await,
// when a caller's own objects may be gone.
QCoro::Task<void> addPreset(AppContextPtr context, bluos::PlayerClient client, bluos::PresetInput item)
{
    if (!item.url)
        co_return;
    // A preset list that cannot be read only means the duplicate check is skipped.
    const auto presets = co_await client.getPresets();
    if (presets) {
        for (const bluos::Preset &preset : presets.value().preset) {
            if (preset.url && *preset.url == *item.url) {
                const QString name = preset.name && !preset.name->isEmpty() ? *preset.name : *preset.url;
                context->toast(QStringLiteral("%1 is already preset %2").arg(name, QString::number(preset.id)));
                co_return;
            }
        }
    }
    // Copied before `item` is moved into the request, since the success notice needs the name
    // afterwards.
    const QString name = item.name.isEmpty() ? QStringLiteral("it") : item.name;
    const auto saved = co_await client.storeNewPreset(std::move(item));
    if (saved) {
        context->toast(QStringLiteral("Saved %1 as a preset").arg(name));
        co_return;
    }
    if (saved.error().interrupted())
        co_return;
    CLOG_WARN(logTarget, QStringLiteral("saving a preset failed: %1").arg(saved.error().text()),
              {"id", client.address().toString()});
    reportFailureAs(context, client.address(), QStringLiteral("could not save it"), saved.error());
}

} // namespace corvale::browse
