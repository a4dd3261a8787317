#include "corvale/core/corethread.h"

#include <QCoreApplication>
#include <QEvent>

namespace corvale {

CoreThread::CoreThread() : m_thread(new QThread), m_context(new QObject), m_control(new QObject)
{
    m_thread->setObjectName(QStringLiteral("core"));
    m_context->moveToThread(m_thread);
    m_control->moveToThread(m_thread);
    // The thread's last act: deferred deletes are sent once more after finished().
    QObject::connect(m_thread, &QThread::finished, m_control, &QObject::deleteLater);
    m_thread->start();
}

CoreThread::~CoreThread()
{
    Q_ASSERT(QThread::currentThread() != m_thread);
    QObject *context = m_context;
    QThread *thread = m_thread;
    QMetaObject::invokeMethod(
        m_control,
        [context, thread] {
            // Wake-ups queued just before (a channel closed or a stop requested on the way
            // out) run now, so the coroutines they resume can finish and free their frames.
            // A few rounds cover work that those resumed coroutines queue in turn.
            for (int round = 0; round < 8; ++round)
                QCoreApplication::sendPostedEvents();
            delete context;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            thread->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
    delete m_thread;
}

} // namespace corvale
