// The tests' view of the window's callbacks: every callback by its name and with its arguments, as
// QML made it. A recorder given the program's handlers hands each callback on to them too.
#pragma once

#include "corvale/core/window_callbacks.h"

#include <QVariantList>

namespace corvale::test {

class CallbackRecorder : public WindowCallbacks {
public:
    explicit CallbackRecorder(WindowCallbacks *next = nullptr) : m_next(next) {}

    // `name` is the callback's name ("playPause", "seek" ...).
    virtual void record(const char *name, const QVariantList &arguments) = 0;

#define CORVALE_RECORDED_ARGUMENTS(...) __VA_ARGS__
#define CORVALE_RECORD_WINDOW_CALLBACK(name, parameters, arguments)                                                    \
    void name parameters override                                                                                      \
    {                                                                                                                  \
        record(#name, QVariantList{CORVALE_RECORDED_ARGUMENTS arguments});                                             \
        if (m_next)                                                                                                    \
            m_next->name arguments;                                                                                    \
    }
    CORVALE_WINDOW_CALLBACKS(CORVALE_RECORD_WINDOW_CALLBACK)
#undef CORVALE_RECORD_WINDOW_CALLBACK
#undef CORVALE_RECORDED_ARGUMENTS

private:
    WindowCallbacks *m_next = nullptr;
};

} // namespace corvale::test
