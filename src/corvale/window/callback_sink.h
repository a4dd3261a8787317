// Where the window's callbacks go: the window hands each one, by name and with its arguments, to
// the object that turns user actions into commands.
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
