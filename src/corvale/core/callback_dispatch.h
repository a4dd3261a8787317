// Connects the window's interface object to the callback handlers: the window
// names each callback and passes its arguments, and this sink calls the
// handler of that name.
#pragma once

#include "corvale/core/callbacks.h"
#include "corvale/window/callback_sink.h"

namespace corvale {

class CallbackDispatch final : public CallbackSink
{
public:
    explicit CallbackDispatch(Callbacks::Sink sink);

    // Runs the handler named `name` (lowerCamelCase, "playPause") with the
    // arguments converted to its parameter types. An unknown name or a wrong
    // number of arguments is a wiring fault of the program: logged, nothing sent.
    void windowCallback(const char *name, const QVariantList &arguments) override;

    // Whether a handler of that name exists.
    static bool handles(const char *name);

    Callbacks &callbacks() { return m_callbacks; }

private:
    Callbacks m_callbacks;
};

} // namespace corvale
