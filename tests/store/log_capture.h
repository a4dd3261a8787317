// Captures what the log writes to standard output while it is alive.
#pragma once

#include <QString>

#include <cstdio>
#include <unistd.h>

class LogCapture
{
public:
    LogCapture()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        m_file = std::tmpfile();
        if (m_file)
            ::dup2(::fileno(m_file), STDOUT_FILENO);
    }
    ~LogCapture() { finish(); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Stops capturing and gives everything written so far.
    QString finish()
    {
        if (m_saved < 0)
            return m_text;
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
        if (m_file) {
            std::rewind(m_file);
            QByteArray bytes;
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
                bytes.append(buffer, qsizetype(n));
            std::fclose(m_file);
            m_file = nullptr;
            m_text = QString::fromUtf8(bytes);
        }
        return m_text;
    }

private:
    int m_saved = -1;
    std::FILE *m_file = nullptr;
    QString m_text;
};
