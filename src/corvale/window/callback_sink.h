// A second way out for the window's callbacks: each one by name and with its arguments, for a
// handler that dispatches by name and for recording stand-ins in tests.
#pragma once

#include <QVariantList>

namespace corvale {

class CallbackSink
{
public:
    virtual ~CallbackSink() = default;

    // `name` is the callback's lowerCamelCase name ("playPause", "seek" ...).
    virtual void windowCallback(const char *name, const QVariantList &arguments) = 0;
};

} // namespace corvale
