#include "corvale/core/app_context.h"

#include "corvale/core/stored_files.h"

namespace corvale {

AppContext::AppContext(QObject *coreContext, CommandChannel commands, std::shared_ptr<Publisher> publisher,
                       std::shared_ptr<bluos::ClientSettings> http, StoredFiles *files, CoreTimings timings)
    : coreContext(coreContext), commands(std::move(commands)),
      publisher(publisher ? std::move(publisher) : std::make_shared<SilentPublisher>()), http(std::move(http)),
      files(files), timings(timings)
{}

void AppContext::showPage()
{
    if (!state.typedSettingsShown())
        state.typedSettings = TypedSettings{};
    publisher->publishPage(*this);
}

void AppContext::saveKnownPlayers()
{
    // Writing before the file was read would replace what it holds with what this run has
    // seen so far; the merge after the read saves instead.
    if (!files || !knownPlayersLoaded)
        return;
    corvale::saveKnownPlayers(files->players(), knownPlayers);
}

void AppContext::saveDecoded()
{
    if (files)
        corvale::saveDecoded(files->decoded(), decodedEntries);
}

} // namespace corvale
