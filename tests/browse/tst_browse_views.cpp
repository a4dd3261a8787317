// Runs the browse views' QML tests against the Corvale module on the software renderer, with a
// real window interface object as `App`: the views are fed the window's own browse list model,
// filled here from plain objects as the browse publisher fills it, and the callbacks that reach
// the window are recorded. The run goes into a network namespace of its own, where a listener
// on 127.0.0.1:9 stands for any remote host a text might name. Every QML warning fails the test
// during which it came.
#include "corvale/window/app_window.h"
#include "corvale/window/callback_sink.h"
#include "corvale/window/rows.h"
#include "support/quick_test_support.h"
#include "support/row_maps.h"
#include "support/test_network.h"
#include "ui/ui_setup.h"

#include <QHostAddress>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQuickTest>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

class TestSupport : public corvale::test::QuickTestSupport, public corvale::CallbackSink
{
    Q_OBJECT
    Q_PROPERTY(int remoteConnections READ remoteConnections NOTIFY remoteConnectionsChanged)
    Q_PROPERTY(bool remoteListening READ remoteListening CONSTANT)

public:
    TestSupport() : QuickTestSupport(QStringLiteral(CORVALE_GRAB_DIR)) {}

    // Made once the application exists, before the first engine.
    void makeWindow()
    {
        m_window = std::make_unique<corvale::AppWindow>();
        m_window->setCallbackSink(this);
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

    corvale::AppWindow *window() { return m_window.get(); }

    int remoteConnections() const { return m_connections; }
    bool remoteListening() const { return m_remote.isListening(); }

    void windowCallback(const char *name, const QVariantList &arguments) override
    {
        m_calls.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                                   {QStringLiteral("args"), arguments}});
    }

    // The window callbacks invoked since the last call, oldest first: {name, args}.
    Q_INVOKABLE QVariantList takeCalls() { return std::exchange(m_calls, {}); }

    // Republishes the browse list, as the browse publisher does: an array of objects with the
    // rows' role names, tiles and chips as arrays of objects under `items`.
    Q_INVOKABLE void setBrowseRows(const QVariantList &rows)
    {
        m_window->browseRows().replace(corvale::test::rowsFromList<corvale::BrowseItem>(rows));
    }

Q_SIGNALS:
    void remoteConnectionsChanged();

private:
    std::unique_ptr<corvale::AppWindow> m_window;
    QVariantList m_calls;
    QTcpServer m_remote;
    int m_connections = 0;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // The program must draw on the software renderer too; test there.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_support.makeWindow();
        qmlRegisterSingletonInstance("CorvaleTest", 1, 0, "TestSupport", &m_support);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        corvale::ui::prepareEngine(*engine, m_support.window());
        m_support.watchWarnings();
    }

    void cleanupTestCase() { corvale::test::QuickTestSupport::exitOnLeftWarnings(); }

private:
    TestSupport m_support;
};

int main(int argc, char **argv)
{
    // Start again inside a network namespace of our own, with only its loopback up: the port-9
    // listener then belongs to this run alone, and nothing a view might fetch can leave.
    if (!corvale::test::insideTestNamespace()) {
        setenv(corvale::test::inNamespaceMark, "1", 1);
        std::vector<char *> arguments;
        const QByteArray unshare = corvale::test::unshareArguments().constFirst().toLocal8Bit();
        arguments.push_back(const_cast<char *>("unshare"));
        arguments.push_back(const_cast<char *>(unshare.constData()));
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execvp("unshare", arguments.data());
        return 1; // unshare could not be started
    }
    if (std::system("ip link set lo up") != 0)
        return 1;
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "browse_views", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_browse_views.moc"
