// Tests that broadcast run inside a network namespace of their own: the test re-runs itself
// under `unshare -n`, and the copy inside lays out a veth pair on 192.0.2.0/24 before it sends
// anything. Nothing can leave such a namespace.
#pragma once

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtTest>

#include <cstdlib>
#include <optional>
#include <vector>

#include <unistd.h>

namespace corvale::test {

// Set in the copy of the test that runs inside the namespace.
inline constexpr char inNamespaceMark[] = "CORVALE_TEST_IN_NETNS";

inline bool insideTestNamespace()
{
    return qEnvironmentVariableIsSet(inNamespaceMark);
}

inline QStringList unshareArguments()
{
    // Without root, a user namespace of our own grants the rights inside the network namespace.
    return {geteuid() == 0 ? QStringLiteral("-n") : QStringLiteral("-rn")};
}

inline bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Whether this machine lets the test make a namespace with a veth pair in it.
inline bool canMakeTestNamespace()
{
    return runTool(QStringLiteral("unshare"),
                   unshareArguments() + QStringList{"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"});
}

// Runs the test function `slot` of this program again inside a namespace of its own and fails
// unless that copy passed. `passLine` is the line the copy prints for it ("PASS   : Class::slot()").
inline void runInTestNamespace(const QString &slot, const QString &passLine)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(inNamespaceMark), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                unshareArguments() + QStringList{QCoreApplication::applicationFilePath(), slot});
    QVERIFY(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!finished)
        child.kill();
    QVERIFY2(finished, qPrintable(output));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(passLine), qPrintable(output));
}

// Starts this whole test program again inside a network namespace of its own, with only its
// loopback up: its listeners belong to this run alone (port 80 among them) and nothing can
// leave. Outside, it gives the code to exit with when the program could not be started again
// (on success it does not return); inside, it brings loopback up and gives none, and the caller
// goes on to run its tests.
inline std::optional<int> runInOwnNamespace(int argc, char **argv)
{
    if (!insideTestNamespace()) {
        setenv(inNamespaceMark, "1", 1);
        std::vector<char *> arguments;
        const QByteArray unshare = unshareArguments().constFirst().toLocal8Bit();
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
    return std::nullopt;
}

// Inside the namespace: checks that it is a fresh one (only lo), then brings lo up and makes
// the veth pair v0 (192.0.2.1) and v1 (192.0.2.10, .11 and .12).
inline void layOutTestNetwork()
{
    // Never go on outside a namespace of our own: the tests broadcast.
    QStringList before;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
        before << interface.name();
    QVERIFY2(before == QStringList{"lo"}, qPrintable("not in a fresh network namespace: " + before.join(' ')));

    const QList<QStringList> setup{
        {"link", "set", "lo", "up"},
        {"link", "add", "v0", "type", "veth", "peer", "name", "v1"},
        {"addr", "add", "192.0.2.1/24", "dev", "v0"},
        {"addr", "add", "192.0.2.10/24", "dev", "v1"},
        {"addr", "add", "192.0.2.11/24", "dev", "v1"},
        {"addr", "add", "192.0.2.12/24", "dev", "v1"},
        {"link", "set", "v0", "up"},
        {"link", "set", "v1", "up"},
    };
    for (const QStringList &step : setup)
        QVERIFY2(runTool(QStringLiteral("ip"), step), qPrintable("ip " + step.join(' ')));
}

} // namespace corvale::test
