// The program's set-up for a bench whose players are fake ones on loopback: the bench's own
// stored files, and no discovery, so no broadcast leaves this machine.
#pragma once

#include "corvale/store/store.h"
#include "ui/app_setup.h"

#include <QString>

#include <cstdio>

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

// Starts the program in `run` as main() does; false, with why on stderr under the bench's name,
// when it cannot start.
inline bool startRun(corvale::ui::AppRun &run, const corvale::ui::AppSetup &setup, const char *bench)
{
    QString error;
    if (run.start(setup, &error))
        return true;
    std::fprintf(stderr, "%s: %s\n", bench, qPrintable(error));
    return false;
}

} // namespace bench
