/*
 * Counts overlapping holds in the context and tells the publisher only when the count leaves zero
 * or comes back to it.
 */
#include "corvale/core/busy_display.h"

#include "corvale/core/app_context.h"

namespace corvale {

void holdBusy(AppContext &context)
{
    if (context.busyHolds++ == 0)
        context.publisher->setLoading(true);
}

void releaseBusy(AppContext &context)
{
    Q_ASSERT(context.busyHolds > 0);
    if (context.busyHolds > 0 && --context.busyHolds == 0)
        context.publisher->setLoading(false);
}

} // namespace corvale
