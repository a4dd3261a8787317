// The program's set-up for a bench whose players are fake ones on loopback: the bench's own
// stored files, and no discovery, so no broadcast leaves this machine.
#pragma once

#include "corvale/store/store.h"
#include "ui/app_setup.h"

namespace bench {

inline corvale::ui::AppSetup loopbackSetup(corvale::StoredFiles &files)
{
    corvale::ui::AppSetup setup;
    setup.files = &files;
    setup.discovery = false;
    setup.adjust = [](corvale::RootOptions &options) {
        options.onLocalNetwork = [](const corvale::PlayerAddress &) { return true; };
    };
    return setup;
}

} // namespace bench
