#include "corvale/core/busy_display.h"

#include "corvale/core/app_context.h"

#include <QTimer>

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

// Seen by the delay's timer, which may fire after the command has ended: it then finds the
// state gone with the command.
struct PendingCommand::State {
    bool holding = false;
};

PendingCommand::PendingCommand(AppContextPtr context)
    : m_context(std::move(context)), m_state(std::make_shared<State>())
{
    if (!m_context->coreContext)
        return;
    QTimer::singleShot(m_context->timings.busyDelay, m_context->coreContext,
                       [weak = std::weak_ptr<AppContext>(m_context), weakState = std::weak_ptr<State>(m_state)] {
                           const AppContextPtr context = weak.lock();
                           const std::shared_ptr<State> state = weakState.lock();
                           if (!context || !state)
                               return;
                           state->holding = true;
                           holdBusy(*context);
                       });
}

PendingCommand::~PendingCommand()
{
    if (m_state->holding)
        releaseBusy(*m_context);
}

} // namespace corvale
