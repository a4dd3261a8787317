// The handlers of the main window's callbacks: each turns its arguments into
// one Command and hands it to the sink, and does nothing else.
#pragma once

#include "corvale/core/command.h"
#include "corvale/core/window_callbacks.h"

#include <QString>

#include <functional>

namespace corvale {

// One method per callback of the window, named after it. A handler whose
// address text does not parse, or whose row is negative, sends nothing and
// says nothing: a press from a delegate being torn down reports row -1, and it
// must not act on the first row. Texts are passed on exactly as the window
// gave them.
class Callbacks : public WindowCallbacks {
public:
    using Sink = std::function<void(Command)>;

    // The sink must not block; it is called on the caller's thread.
    explicit Callbacks(Sink sink);

    // Declared from the window's list of callbacks; each is written out in callbacks.cpp.
#define CORVALE_HANDLE_WINDOW_CALLBACK(name, parameters, arguments) void name parameters override;
    CORVALE_WINDOW_CALLBACKS(CORVALE_HANDLE_WINDOW_CALLBACK)
#undef CORVALE_HANDLE_WINDOW_CALLBACK

private:
    void send(Command command) const;
    // The shared step of the six transport callbacks.
    void sendTransport(const QString &address, TransportCommand command) const;
    // The per-player callbacks that carry only the address.
    template <typename Variant>
    void sendForAddress(const QString &address) const;

    Sink m_sink;
};

} // namespace corvale
