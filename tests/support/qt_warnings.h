// Qt's warnings (and worse) collected while it lives, so that a test fails on any of them. The
// program routes these messages into its log (log::installQtMessageHandler); a test's QTest
// logger replaces that handler, and this one goes on top, passing every message on. Make it
// after QTest has set its logger up (initTestCase or later), one at a time.
#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace corvale::test {

class QtWarnings {
public:
    QtWarnings() { s_previous = qInstallMessageHandler(record); }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;

    // The warnings since the last call, one a line; empty when there were none.
    QByteArray take()
    {
        QMutexLocker lock(&s_mutex);
        return std::exchange(s_lines, {}).join(u'\n').toUtf8();
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
            QMutexLocker lock(&s_mutex);
            s_lines.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace corvale::test

// Fails the test function when a Qt warning came since the last look.
#define CORVALE_VERIFY_NO_QT_WARNINGS(warnings)                                                                        \
    do {                                                                                                               \
        const QByteArray corvaleLeftWarnings = (warnings).take();                                                      \
        QVERIFY2(corvaleLeftWarnings.isEmpty(), corvaleLeftWarnings.constData());                                      \
    } while (false)
