// The command channel: any thread sends, the command loop receives on the core thread.
#pragma once

#include "corvale/core/channel.h"
#include "corvale/core/command.h"

namespace corvale {

using CommandChannel = Channel<Command>;

} // namespace corvale
