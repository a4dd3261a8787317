/*
 * Shows the user's stations as a page and edits them there. Opening the page loads the list from
 * the store into the page, and row edits change that copy, doing nothing while another page is
 * shown. The whole list then goes back to the store: adding, removing and moving write it soon,
 * while renaming only leaves it pending.
 */
#include "corvale/browse/stations_page.h"

#include "corvale/store/stations.h"
#include "corvale/store/store.h"

namespace corvale {

namespace {
constexpr const char *cannotSaveStations =
    "Your stations cannot be saved, so anything added here will be gone at the next start";

Store *stationsStore(const AppContext &context)
{
    return context.files ? &context.files->stations() : nullptr;
}

PageKind::Stations *stationsPage(AppContext &context)
{
    return context.state.page.as<PageKind::Stations>();
}

// The whole list becomes the file's next text; `writeSoon` also writes it.
void keepStations(const AppContext &context, const QList<CustomStation> &stations, bool writeSoon)
{
    // Without a store the change lives only in the open page.
    Store *store = stationsStore(context);
    if (!store)
        return;
    if (writeSoon)
        saveStations(*store, stations);
    else
        store->setPending(formatStations(stations));
}
} // namespace

void openStations(const AppContextPtr &context)
{
    Store *store = stationsStore(*context);
    PageKind::Stations page;
    if (store)
        page.stations = loadStations(*store);
    context->state.setPage(std::move(page));
    context->showPage();
    if (!store || !store->canSave())
        context->toast(QString::fromLatin1(cannotSaveStations));
}

void toggleStationEditing(const AppContextPtr &context)
{
    if (auto *page = stationsPage(*context)) {
        page->editing = !page->editing;
        // Starting to edit counts as opening a page: openPage compares this serial, so a home
        // screen read begun earlier does not put Browse in its place.
        if (page->editing)
            ++context->state.pageSerial;
    }
    saveStationsSoon(context);
    context->showPage();
}

void addStationRow(const AppContextPtr &context, const QString &name, const QString &address)
{
    auto *page = stationsPage(*context);
    if (!page)
        return;
    const QString url = address.trimmed();
    if (url.isEmpty())
        return;
    // The checks run in order, so a repeated address in a full list gets the limit notice, not the
    // duplicate one.
    std::optional<QString> toast;
    if (!isStationUrl(url)) {
        toast = QStringLiteral("A station needs an http or https address");
    } else if (page->stations.size() >= stationsLimit) {
        toast = QStringLiteral("My Stations holds %1 stations at most — remove one to add another").arg(stationsLimit);
    } else if (addStation(page->stations, name, url)) {
        keepStations(*context, page->stations, true);
        // The row shows at once; it must not look kept when it will not be.
        if (Store *store = stationsStore(*context); !store || !store->canSave())
            toast = QString::fromLatin1(cannotSaveStations);
    } else {
        toast = QStringLiteral("That station is already here");
    }
    context->showPage();
    if (toast)
        context->toast(*toast);
}

void renameStation(const AppContextPtr &context, quint64 row, const QString &name)
{
    auto *page = stationsPage(*context);
    // The row is compared unsigned, before it is narrowed to an index, so a huge value cannot turn
    // negative and pass.
    if (!page || row >= quint64(page->stations.size()))
        return;
    page->stations[qsizetype(row)].name = cleanStationName(name);
    // Written by the next save, or by the flush at exit; the row already shows the name.
    keepStations(*context, page->stations, false);
}

void saveStationsSoon(const AppContextPtr &context)
{
    if (Store *store = stationsStore(*context))
        store->saveSoon();
}

void removeStation(const AppContextPtr &context, quint64 row)
{
    auto *page = stationsPage(*context);
    if (!page || row >= quint64(page->stations.size()))
        return;
    // Taken out by value, because the notice below still needs its name or address.
    const CustomStation removed = page->stations.takeAt(qsizetype(row));
    if (page->stations.isEmpty())
        page->editing = false;
    keepStations(*context, page->stations, true);
    context->showPage();
    context->toast(QStringLiteral("Removed %1").arg(removed.name.isEmpty() ? removed.url : removed.name));
}

void moveStation(const AppContextPtr &context, quint64 from, quint64 to)
{
    auto *page = stationsPage(*context);
    // Without the page the count is 0.
    const quint64 count = page ? quint64(page->stations.size()) : 0;
    if (!page || from >= count || to >= count || from == to)
        return;
    // The target is the row's final index: moving 0 to 2 in A, B, C gives B, C, A. Both indices
    // must exist, hence the check above.
    page->stations.move(qsizetype(from), qsizetype(to));
    keepStations(*context, page->stations, true);
    context->showPage();
}

} // namespace corvale
