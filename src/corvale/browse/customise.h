// The customise page's own arms: moving an entry, and saving a screen's section order.
#pragma once

#include "corvale/core/app_context.h"

namespace corvale {

void moveSection(const AppContextPtr &context, quint64 from, quint64 to);
void saveSectionOrder(const AppContextPtr &context);

} // namespace corvale
