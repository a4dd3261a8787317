/*
 * Rearranges the customise page's entries in place and, on saving, hands a player's presets to
 * their own saver or turns the entries' keys into a screen's section order. Neither does anything
 * unless that page is shown.
 */
#include "corvale/browse/customise.h"

#include "corvale/settings/presets.h"
#include "corvale/store/screen_order.h"
#include "corvale/store/store.h"

namespace corvale {

void moveSection(const AppContextPtr &context, quint64 from, quint64 to)
{
    auto *page = context->state.page.as<PageKind::Customise>();
    const quint64 count = page ? quint64(page->entries.size()) : 0;
    if (!page || from >= count || to >= count || from == to)
        return;
    page->entries.move(qsizetype(from), qsizetype(to));
    context->showPage();
}

void saveSectionOrder(const AppContextPtr &context)
{
    const auto *page = context->state.page.as<PageKind::Customise>();
    if (!page)
        return;
    // A player's presets are stored on the player.
    if (page->player) {
        savePresetOrder(context, *page);
        return;
    }
    QStringList keys;
    for (const CustomiseEntry &entry : page->entries)
        keys.append(entry.key);
    // Copied, like the keys, because setPage below ends the page that `page` points into.
    const QString screenId = page->screenId;
    Store *store = context->files ? &context->files->screenOrder() : nullptr;
    const QString message = rearrangedMessage(screenId, keys, !store || !store->canSave());
    // Set in memory even without a store, so the order holds though nothing is written.
    context->sectionOrder.set(screenId, keys);
    if (store)
        saveScreenOrder(*store, context->sectionOrder);
    context->state.setPage(PageKind::Browse{});
    context->showPage();
    context->toast(message);
}

} // namespace corvale
