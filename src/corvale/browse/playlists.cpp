/*
 * Turns a press in the playlist picker into a request to the player. Choosing a row either sends
 * an AddToPlaylist command for an existing playlist or switches the open picker to asking for a
 * name; the typed name then sends the same command with a new playlist as its target. Handling the
 * command starts a task that reports the outcome in a toast. The picker's serial travels along, so
 * a late command or reply cannot act on another picker.
 */
#include "corvale/browse/playlists.h"

#include "bluos/documents/playlists.h"
#include "corvale/core/player_table.h"
#include "log/log.h"

namespace corvale {

namespace {
constexpr const char *logTarget = "corvale_gui";

// What a row of the picker stands for: each group's playlists, then its new-playlist row
// when the group allows one.
struct PickerRow {
    const PlaylistGroup *group = nullptr;
    const PlaylistEntry *playlist = nullptr; // null: the group's new-playlist row
};

// Takes each group's rows off `row` until it falls inside one. With a group of 3 playlists that
// can create and one of 2 that cannot, row 3 is the first group's new-playlist row, row 5 the
// second group's last playlist, and row 6 gives none. The pointers lead into `groups`, so they
// hold only while that list is unchanged.
std::optional<PickerRow> pickerRowTarget(const QList<PlaylistGroup> &groups, quint64 row)
{
    for (const PlaylistGroup &group : groups) {
        if (row < quint64(group.playlists.size()))
            return PickerRow{&group, &group.playlists.at(qsizetype(row))};
        row -= quint64(group.playlists.size());
        if (group.canCreate) {
            if (row == 0)
                return PickerRow{&group, nullptr};
            --row;
        }
    }
    return std::nullopt;
}

QString targetName(const PlaylistTarget &target)
{
    if (const auto *existing = target.as<PlaylistTarget::Existing>())
        return existing->name;
    return target.as<PlaylistTarget::New>()->name;
}

// Takes its arguments by value because it goes on after addToPlaylist has returned, when the
// picker they came from may be gone.
QCoro::Task<void> addToPlaylistTask(bluos::PlayerClient client, QString path, bluos::QueryPairs query, QString name,
                                    AppContextPtr context, quint64 serial, PlayerAddress player)
{
    const auto added = co_await client.getText(std::move(path), std::move(query), client.limits().request);
    AppContext &ctx = *context;
    // A failed add returns before the page changes, so the picker stays open for another try.
    if (!added) {
        CLOG_WARN(logTarget, QStringLiteral("could not add to %1: %2").arg(name, added.error().text()),
                  {"id", player.toString()});
        ctx.toast(QStringLiteral("Could not add to %1").arg(name));
        co_return;
    }
    // Only the picker this add came from is left; another page shown meanwhile stays.
    const auto *picker = ctx.state.page.as<PageKind::PlaylistPicker>();
    if (picker && picker->serial == serial) {
        ctx.state.setPage(PageKind::Browse{});
        ctx.showPage();
    }
    ctx.toast(QStringLiteral("Added to %1").arg(name));
}
} // namespace

void choosePlaylist(const AppContextPtr &context, quint64 row)
{
    auto *picker = context->state.page.as<PageKind::PlaylistPicker>();
    if (!picker)
        return;
    const std::optional<PickerRow> target = pickerRowTarget(picker->groups, row);
    if (target && target->playlist) {
        context->send(Command::AddToPlaylist{target->group->serviceName,
                                             PlaylistTarget::Existing{target->playlist->name, target->playlist->id},
                                             picker->serial});
        return;
    }
    if (target) {
        picker->naming = true;
        // Naming counts as a new page though setPage is not called: a home screen read begun
        // earlier then leaves it in place.
        ++context->state.pageSerial;
    }
    // A row past the end also arrives here, with nothing changed.
    context->showPage();
}

void addToNewPlaylist(const AppContextPtr &context, const QString &text)
{
    const QString name = text.trimmed();
    const auto *picker = context->state.page.as<PageKind::PlaylistPicker>();
    if (name.isEmpty() || !picker)
        return;
    std::optional<QString> service;
    // The first group that allows new playlists gives the service; without one the command carries
    // none.
    const auto creating = std::find_if(picker->groups.cbegin(), picker->groups.cend(),
                                       [](const PlaylistGroup &group) { return group.canCreate; });
    if (creating != picker->groups.cend())
        service = creating->serviceName;
    context->send(Command::AddToPlaylist{service, PlaylistTarget::New{name}, picker->serial});
}

void addToPlaylist(const AppContextPtr &context, const Command::AddToPlaylist &command)
{
    const auto *picker = context->state.page.as<PageKind::PlaylistPicker>();
    if (!picker || picker->serial != command.serial)
        return;
    auto client = playerClient(*context, picker->player);
    if (!client)
        return;
    bluos::PlaylistOptions request;
    request.requestParameters = picker->addQuery;
    std::variant<bluos::PlaylistOption, QString> target;
    if (const auto *existing = command.target.as<PlaylistTarget::Existing>())
        target = bluos::PlaylistOption{existing->name, existing->id, std::nullopt};
    else
        target = command.target.as<PlaylistTarget::New>()->name;
    bluos::QueryPairs query = bluos::playlistAddQuery(request, command.service, target);
    // Not awaited: a QCoro task starts at once and runs on after its handle is dropped.
    addToPlaylistTask(std::move(*client), picker->addPath, std::move(query), targetName(command.target), context,
                      picker->serial, picker->player);
}

} // namespace corvale
