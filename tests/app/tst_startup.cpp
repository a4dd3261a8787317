// The program as a user starts it: exit codes and the start-up failure line.
#include <QDir>
#include <QProcess>
#include <QTest>

#include <unistd.h>

class StartupTest : public QObject {
    Q_OBJECT

private:
    struct Run {
        int exitCode = -1;
        QByteArray err;
    };

    // `platform` is the windowing platform the program is given; `display` the X display, none
    // when empty.
    static Run run(const QString &rootQml, const QString &platform = QStringLiteral("offscreen"),
                   const QString &display = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir::tempPath() + QStringLiteral("/corvale-startup-test"));
        if (!rootQml.isEmpty())
            env.insert(QStringLiteral("CORVALE_ROOT_QML"), rootQml);
        p.setProcessEnvironment(env);
        // The program looks for players on every interface: it runs in a network namespace of
        // its own, where nothing it sends can leave this machine.
        const QStringList isolate =
            geteuid() == 0 ? QStringList{QStringLiteral("-n")} : QStringList{QStringLiteral("-rn")};
        p.start(QStringLiteral("unshare"), isolate + QStringList{QStringLiteral(CORVALE_BINARY)});
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
    }

    static int ourLines(const QByteArray &err)
    {
        int ours = 0;
        for (const QByteArray &line : err.split('\n'))
            ours += line.startsWith("corvale: ") ? 1 : 0;
        return ours;
    }

    static bool canIsolate()
    {
        QProcess p;
        p.start(QStringLiteral("unshare"),
                {geteuid() == 0 ? QStringLiteral("-n") : QStringLiteral("-rn"), QStringLiteral("true")});
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        if (!canIsolate())
            QSKIP("needs a network namespace of its own (unshare -n), which this machine refuses");
    }

    void exitsZeroWhenTheWindowCloses()
    {
        const Run r = run(QStringLiteral(FIXTURES_DIR "/closes_itself.qml"));
        QCOMPARE(r.exitCode, 0);
    }

    void exitsOneWhenTheWindowCannotBeCreated()
    {
        const Run r = run(QStringLiteral(FIXTURES_DIR "/broken.qml"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(ourLines(r.err) == 1, r.err.constData());
    }

    // No usable display: Qt's own message after "corvale: ", and exit code 1, not an abort.
    void exitsOneWithoutADisplay_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("no such platform") << QStringLiteral("nonexistent");
        QTest::newRow("X11 without a display") << QStringLiteral("xcb");
    }

    void exitsOneWithoutADisplay()
    {
        QFETCH(QString, platform);
        const Run r = run(QString(), platform);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(ourLines(r.err) == 1, r.err.constData());
        QVERIFY2(r.err.contains("corvale: This application failed to start"), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
