// Collects the log's lines while it lives, through a filter of its own (every level of the
// program's own targets unless told otherwise), and puts the default filter back at its end.
#pragma once

#include "log/log.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>

class LogLines {
public:
    explicit LogLines(const char *filter = "corvale_gui=trace,bluos=trace")
    {
        corvale::log::install(*corvale::log::Filter::parse(filter), false, [state = m_state](const QByteArray &line) {
            QMutexLocker lock(&state->mutex);
            state->lines.append(QString::fromUtf8(line));
        });
    }
    ~LogLines() { corvale::log::install(corvale::log::Filter::defaults(), false); }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->lines;
    }
    // Lines that contain every one of the parts.
    QStringList matching(std::initializer_list<QString> parts) const
    {
        QStringList found;
        for (const QString &line : lines()) {
            if (std::all_of(parts.begin(), parts.end(), [&line](const QString &part) { return line.contains(part); }))
                found.append(line);
        }
        return found;
    }

private:
    struct State {
        QMutex mutex;
        QStringList lines;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
