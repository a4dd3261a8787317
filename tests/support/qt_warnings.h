// Qt's own warnings, routed into the log as the program routes them, collected so that a test
// fails on any of them. Make it after QTest has set up its logger (initTestCase or later): the
// logger installs a message handler of its own, which this one replaces while it lives.
#pragma once

#include "log/log.h"

#include <QMutex>
#include <QStringList>

#include <memory>

namespace corvale::test {

class QtWarnings {
public:
    QtWarnings()
    {
        // Only the "qt" target passes: the program's own lines are not what this watches.
        log::install(*log::Filter::parse("qt=warn"), false, [state = m_state](const QByteArray &line) {
            QMutexLocker lock(&state->mutex);
            state->lines.append(QString::fromUtf8(line));
        });
        m_previous = qInstallMessageHandler(nullptr);
        log::installQtMessageHandler();
    }
    ~QtWarnings()
    {
        qInstallMessageHandler(m_previous);
        log::install(log::Filter::defaults(), false);
    }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;

    // The warnings (and worse) since the last call.
    QStringList take()
    {
        QMutexLocker lock(&m_state->mutex);
        return std::exchange(m_state->lines, {});
    }

private:
    struct State {
        QMutex mutex;
        QStringList lines;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    QtMessageHandler m_previous = nullptr;
};

} // namespace corvale::test
