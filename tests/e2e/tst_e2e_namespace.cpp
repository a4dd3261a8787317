// The real program, as scripts/demo runs it: fake players and the `corvale` binary together in a
// network namespace of their own (so nothing they send leaves this machine), checked from outside
// through what the fakes log of the requests they get.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

class TestEndToEndNamespace : public QObject {
    Q_OBJECT

private:
    static QStringList unshareArguments(const QStringList &command)
    {
        // Without root, a user namespace brings the right to make the network one.
        return (geteuid() == 0 ? QStringList{QStringLiteral("-n")} : QStringList{QStringLiteral("-rn")}) + command;
    }

    // Request lines the fake at `host` logged for `path`.
    static QList<QByteArray> requestLines(const QByteArray &out, const QByteArray &host, const QByteArray &path)
    {
        QList<QByteArray> lines;
        const QByteArray prefix = "fakeplayer-server: " + host + ":11000 GET " + path;
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith(prefix))
                lines.append(line);
        }
        return lines;
    }

private Q_SLOTS:
    void wholeProgramAgainstFakes()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
            QSKIP("the ip tool is not installed");
        QProcess probe;
        probe.start(QStringLiteral("unshare"),
                    unshareArguments({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"),
                                      QStringLiteral("lo"), QStringLiteral("up")}));
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            QSKIP("unshare -n is not permitted here: no network namespace for the whole program");

        // Inside: the first fake is remembered in the players file, so the program adopts it at
        // start-up; then the window runs offscreen for a few seconds and is ended.
        const QString command = QStringLiteral(
            "mkdir -p \"$XDG_DATA_HOME/corvale\" && printf '192.0.2.11:11000\\n' > \"$XDG_DATA_HOME/corvale/players\" "
            "&& "
            "QT_QPA_PLATFORM=offscreen timeout -s TERM 5 \"$E2E_CORVALE\"; echo \"e2e: corvale ended with $?\"");
        QProcess demo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(BUILD_DIR));
        env.insert(QStringLiteral("DEMO_PLAYERS"), QStringLiteral("2"));
        env.insert(QStringLiteral("DEMO_COMMAND"), command);
        env.insert(QStringLiteral("FAKEPLAYER_LOG"), QStringLiteral("1"));
        env.insert(QStringLiteral("E2E_CORVALE"), QStringLiteral(CORVALE_BINARY));
        env.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
        env.remove(QStringLiteral("CORVALE_DEMO_INSIDE"));
        demo.setProcessEnvironment(env);
        demo.start(QStringLiteral(SOURCE_DIR "/scripts/demo"), {});
        QVERIFY(demo.waitForStarted());
        if (!demo.waitForFinished(60000)) {
            demo.kill();
            demo.waitForFinished();
            QFAIL("the demo did not end within a minute");
        }
        const QByteArray out = demo.readAllStandardOutput();
        const QByteArray err = demo.readAllStandardError();
        const QByteArray both = "--- stdout\n" + out + "--- stderr\n" + err.right(4000);
        QVERIFY2(demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0, both.constData());

        // The program ran the whole time (the time-out ended it, not a crash).
        QVERIFY2(out.contains("e2e: corvale ended with 124"), both.constData());
        // The remembered player was adopted and long-polled, from inside the namespace.
        QVERIFY2(!requestLines(out, "192.0.2.11", "/SyncStatus").isEmpty(), both.constData());
        const QList<QByteArray> polls = requestLines(out, "192.0.2.11", "/Status");
        QVERIFY2(polls.size() >= 2, both.constData());
        QVERIFY2(polls.constLast().contains("etag="), both.constData());
        // Bounded: a few seconds of held long-polls is a handful of requests, not a loop.
        QVERIFY2(polls.size() < 200, both.constData());

        // The second fake is not remembered: discovery found it by its announcement, inside.
        QVERIFY2(!requestLines(out, "192.0.2.12", "/Status").isEmpty(), both.constData());

        // Nothing of the namespace shows outside it: its veth pair lived and died in there.
        QProcess links;
        links.start(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("link")});
        QVERIFY(links.waitForFinished(10000));
        const QByteArray outside = links.readAllStandardOutput();
        QVERIFY2(!outside.contains(": v0@") && !outside.contains(": v1@"), outside.constData());
    }
};

QTEST_GUILESS_MAIN(TestEndToEndNamespace)
#include "tst_e2e_namespace.moc"
