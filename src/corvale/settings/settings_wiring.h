// Puts the settings, alarm, report and web-form tasks into the core's task table.
#pragma once

#include "corvale/core/app_context.h"

namespace corvale::settings {

void installSettingsTasks(CoreHooks &hooks);

} // namespace corvale::settings
