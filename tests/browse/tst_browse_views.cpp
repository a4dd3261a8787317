// Runs the browse views' QML tests against the Corvale module on the software renderer, with a
// real window interface object as `App`: the views are fed the window's own browse list model,
// filled here from plain objects as the browse publisher fills it, and the callbacks that reach
// the window are recorded. The run goes into a network namespace of its own, where a listener
// on 127.0.0.1:9 stands for any remote host a text might name. Every QML warning fails the test
// during which it came.
#include "corvale/window/rows.h"
#include "support/row_maps.h"
#include "support/test_network.h"
#include "support/window_test_support.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQuickTest>

#include <cstdlib>
#include <vector>

#include <unistd.h>

class TestSupport : public corvale::test::WindowTestSupport {
    Q_OBJECT
    Q_PROPERTY(int remoteConnections READ remoteConnections NOTIFY remoteConnectionsChanged)
    Q_PROPERTY(bool remoteListening READ remoteListening CONSTANT)

public:
    TestSupport() : WindowTestSupport(QStringLiteral(CORVALE_GRAB_DIR)) {}

    void makeWindow() override
    {
        WindowTestSupport::makeWindow();
        // The discard port, where a title's remote picture would be fetched from.
        m_remote.listen(QHostAddress(QStringLiteral("127.0.0.1")), 9);
        QObject::connect(&m_remote, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_remote.nextPendingConnection()) {
                socket->close();
                socket->deleteLater();
                ++m_connections;
            }
            Q_EMIT remoteConnectionsChanged();
        });
    }

    int remoteConnections() const { return m_connections; }
    bool remoteListening() const { return m_remote.isListening(); }

    // Republishes the browse list, as the browse publisher does: an array of objects with the
    // rows' role names, tiles and chips as arrays of objects under `items`.
    Q_INVOKABLE void setBrowseRows(const QVariantList &rows)
    {
        window()->browseRows().replace(corvale::test::rowsFromList<corvale::BrowseItem>(rows));
    }

Q_SIGNALS:
    void remoteConnectionsChanged();

private:
    QTcpServer m_remote;
    int m_connections = 0;
};

class Setup : public corvale::test::WindowTestSetup {
public:
    Setup() : WindowTestSetup(m_support) {}

private:
    TestSupport m_support;
};

int main(int argc, char **argv)
{
    // Start again inside a network namespace of our own, with only its loopback up: the port-9
    // listener then belongs to this run alone, and nothing a view might fetch can leave.
    if (const auto failed = corvale::test::runInOwnNamespace(argc, argv))
        return *failed;
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "browse_views", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_browse_views.moc"
