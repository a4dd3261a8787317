// Stopping long-lived tasks. Nothing cancels a coroutine from outside, so every poll,
// sweep or watch takes a StopToken, checks it after each await, and lets it abort what
// it waits on (a reply, a timer) so its frame finishes and its guards run.
//
// The program has one stop token type: the player client's, so the token a task is
// given goes straight into its requests (PlayerClient::withStop, sendHttp).
//   StopSource: stop() sets the flag and emits stopRequested() once, from any thread;
//               stopped() reads the flag; token() hands out tokens.
//   StopToken:  stopped(); state() is the object whose stopRequested() signal fires
//               (null for a default-constructed token, which never stops).
//   sleepFor(duration, token): true after the full time, false as soon as stopped.
// Destroying a source does not stop its tokens: stop them first.
#pragma once

#include "bluos/client/request.h"
#include "bluos/client/stop_token.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <memory>
#include <utility>

namespace corvale {

using StopToken = bluos::StopToken;
using StopSource = bluos::StopSource;
// A using-declaration, not a second function: an unqualified call with a StopToken
// finds this one by ordinary lookup and by argument lookup alike.
using bluos::sleepFor;

// Calls closure at most once, on context's thread, when stop is requested; queued at
// once if it already was. Direct when stop() runs on context's thread. The connection
// ends with context. A reply given up on is ended with bluos::dropReply, never abort():
//   onStop(token, reply, [reply] { bluos::dropReply(reply); });
template <typename F>
QMetaObject::Connection onStop(const StopToken &token, QObject *context, F &&closure)
{
    auto *state = token.state();
    if (!state)
        return {};
    auto once = [done = std::make_shared<std::atomic<bool>>(false), fn = std::forward<F>(closure)]() mutable {
        if (!done->exchange(true))
            fn();
    };
    // Connect before looking at the flag, so a stop in between is seen one way or the other.
    QMetaObject::Connection connection =
        QObject::connect(state, &bluos::detail::StopState::stopRequested, context, once);
    if (token.stopped())
        QMetaObject::invokeMethod(context, std::move(once), Qt::QueuedConnection);
    return connection;
}

} // namespace corvale
