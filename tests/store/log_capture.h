// Collects the log's lines, every level of our own targets included, while it is alive.
#pragma once

#include "log/log.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class LogCapture {
public:
    LogCapture()
    {
        corvale::log::install(*corvale::log::Filter::parse("corvale_gui=trace,bluos=trace"), false,
                              [lines = m_lines](const QByteArray &line) {
                                  QMutexLocker lock(&lines->mutex);
                                  lines->text.append(QString::fromUtf8(line));
                              });
    }
    ~LogCapture() { finish(); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Stops collecting and gives every line so far, each ending in a line feed.
    QString finish()
    {
        if (!m_finished) {
            corvale::log::install(corvale::log::Filter::defaults(), false);
            m_finished = true;
        }
        QMutexLocker lock(&m_lines->mutex);
        QString all;
        for (const QString &line : m_lines->text)
            all += line + u'\n';
        return all;
    }

private:
    struct Lines {
        QMutex mutex;
        QStringList text;
    };
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
    bool m_finished = false;
};
