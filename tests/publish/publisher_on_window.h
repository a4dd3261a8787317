// The core's publisher writing into a real window interface object, with a context of its own
// (no core thread: the tests call the publishers directly and let the posted closures run).
#pragma once

#include "corvale/core/player_table.h"
#include "corvale/core/root_task.h"
#include "corvale/publish/core_publisher.h"
#include "corvale/window/app_window.h"

#include <QCoreApplication>

#include <memory>

namespace publishtest {

// Lets the closures posted to the window run.
inline void settle()
{
    QCoreApplication::processEvents();
}

struct PublisherOnWindow {
    QObject coreContext;
    corvale::AppWindow window;
    std::shared_ptr<corvale::CorePublisher> publisher;
    corvale::AppContextPtr context;

    PublisherOnWindow() = default;
    PublisherOnWindow(const PublisherOnWindow &) = delete;
    PublisherOnWindow &operator=(const PublisherOnWindow &) = delete;
    ~PublisherOnWindow()
    {
        if (context)
            corvale::shutdownCore(*context);
    }

    // Makes the publisher with `hooks` and a context that publishes through it.
    void start(corvale::CorePublisher::Hooks hooks = {})
    {
        publisher = std::make_shared<corvale::CorePublisher>(&window, std::move(hooks));
        corvale::RootOptions options;
        options.coreContext = &coreContext;
        options.publisher = publisher;
        context = corvale::buildContext(options);
        publisher->attach(context);
    }

    // Puts a player with this card name into the table and, with `choose`, makes it the chosen one.
    corvale::PlayerRecord &addPlayer(const corvale::PlayerAddress &address, const QString &name = {},
                                     bool choose = true)
    {
        corvale::PlayerRecord record;
        record.card.addressText = address.toString();
        record.card.playerName = name;
        corvale::PlayerRecord &kept = context->players.insert_or_assign(address, std::move(record)).first->second;
        if (choose)
            context->selected = address;
        return kept;
    }
};

} // namespace publishtest
