// A player's lane: the changing actions aimed at one player run one at a time, in the order
// the command loop took their turns.
#pragma once

#include "corvale/core/signal.h"

#include <memory>

namespace corvale {

class LaneTurn;

// Shared by copies; a default lane is a fresh, empty one.
class Lane {
public:
    Lane();
    // Takes the next turn: it waits for the turn taken just before it.
    LaneTurn takeTurn() const;

private:
    struct State {
        std::shared_ptr<Signal> tail; // done-signal of the newest turn, or none
    };
    std::shared_ptr<State> m_state;
};

// Owned by the task that performs the action, for its whole life. Releasing (destroying) the
// turn lets the next turn run, but never before this turn's predecessor has completed too: a
// task that ends without waiting cannot let a later turn overtake an earlier one still running.
class LaneTurn {
public:
    LaneTurn(LaneTurn &&other) noexcept;
    LaneTurn &operator=(LaneTurn &&other) noexcept;
    LaneTurn(const LaneTurn &) = delete;
    LaneTurn &operator=(const LaneTurn &) = delete;
    ~LaneTurn();

    // Ends the turn now instead of at destruction.
    void release();

private:
    friend class Lane;
    friend QCoro::Task<void> waitForTurn(LaneTurn &turn);
    LaneTurn(std::shared_ptr<Signal> previous, std::shared_ptr<Signal> done);

    std::shared_ptr<Signal> m_previous;
    std::shared_ptr<Signal> m_done;
};

// Completes once every earlier turn of the lane has completed; at once for a first turn or
// on a second call. Call it before the action's first request.
QCoro::Task<void> waitForTurn(LaneTurn &turn);

} // namespace corvale
