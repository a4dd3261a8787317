// The ways the desktop asks the program to end other than by closing its window: a logout, a
// shutdown, Ctrl-C in the terminal it was started from. Each must end the program the way closing
// the window does, so that what the user changed in the last moments is saved.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace corvale::ui {

class ExitRequests : public QObject {
    Q_OBJECT

public:
    // `saveNow` writes what waits to be saved at once: called where the platform may end the
    // process before the event loop returns (Windows' end of session). One object per process.
    explicit ExitRequests(std::function<void()> saveNow, QObject *parent = nullptr);
    ~ExitRequests() override;
    ExitRequests(const ExitRequests &) = delete;
    ExitRequests &operator=(const ExitRequests &) = delete;

Q_SIGNALS:
    // Asked to end (the log says by what: "SIGTERM", "SIGINT", "SIGHUP"). The program leaves its
    // event loop, and its usual exit order runs.
    void endRequested();

private:
    void readSignals();

    std::function<void()> m_saveNow;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace corvale::ui
