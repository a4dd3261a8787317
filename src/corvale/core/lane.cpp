/*
 * Chains turns through done-signals, so that each action can wait for the one before it. The lane
 * keeps only the newest signal; each turn holds its predecessor's and its own, and raises its own
 * when released.
 */
#include "corvale/core/lane.h"

namespace corvale {

namespace {
// Passes a released turn's completion on once its predecessor has completed.
QCoro::Task<void> completeAfter(std::shared_ptr<Signal> previous, std::shared_ptr<Signal> done)
{
    co_await waitFor(previous, std::nullopt);
    done->raise();
}
} // namespace

Lane::Lane() : m_state(std::make_shared<State>()) {}

LaneTurn Lane::takeTurn() const
{
    auto done = std::make_shared<Signal>(Signal::Kind::Sticky);
    auto previous = std::exchange(m_state->tail, done);
    return LaneTurn(std::move(previous), std::move(done));
}

LaneTurn::LaneTurn(std::shared_ptr<Signal> previous, std::shared_ptr<Signal> done)
    : m_previous(std::move(previous)), m_done(std::move(done))
{}

LaneTurn::LaneTurn(LaneTurn &&other) noexcept : m_previous(std::move(other.m_previous)), m_done(std::move(other.m_done))
{}

LaneTurn &LaneTurn::operator=(LaneTurn &&other) noexcept
{
    if (this != &other) {
        // The turn held so far must be ended before it is overwritten, or the turn after it would
        // wait for ever.
        release();
        m_previous = std::move(other.m_previous);
        m_done = std::move(other.m_done);
    }
    return *this;
}

LaneTurn::~LaneTurn()
{
    release();
}

void LaneTurn::release()
{
    // Emptying both members first makes a second release, or the destruction of a moved-from turn,
    // do nothing. If B is released while A still runs, completeAfter holds B's signal back, so C
    // waits for both.
    const auto done = std::exchange(m_done, nullptr);
    const auto previous = std::exchange(m_previous, nullptr);
    if (!done)
        return;
    if (!previous || previous->raised())
        done->raise();
    else
        completeAfter(previous, done);
}

namespace {
QCoro::Task<void> waitForSignal(std::shared_ptr<Signal> previous)
{
    if (previous && !previous->raised())
        co_await waitFor(previous, std::nullopt);
}
} // namespace

QCoro::Task<void> waitForTurn(LaneTurn &turn)
{
    // Not a coroutine itself: the wait holds its own handle of the signal.
    return waitForSignal(turn.m_previous);
}

} // namespace corvale
