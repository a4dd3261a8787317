// The program as a user starts it: exit codes, the start-up failure line, and the scene graph it
// draws with on a display.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class StartupTest : public QObject {
    Q_OBJECT

private:
    struct Run {
        int exitCode = -1;
        QByteArray err;
        QByteArray out; // the log's lines
    };

    // `platform` is the windowing platform the program is given; `display` the X display, none
    // when empty; `onDisplay` runs it on a display of its own under Xvfb. The variables in
    // `extra` are added to its environment.
    static Run run(const QString &rootQml, const QString &platform = QStringLiteral("offscreen"),
                   const QString &display = {}, bool onDisplay = false,
                   const QList<std::pair<QString, QString>> &extra = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), onDisplay ? QStringLiteral("xcb") : platform);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        // A data folder of this run's own: one running copy per folder, and other runs of this
        // test may be under way.
        static const QTemporaryDir home;
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        for (const char *name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND", "LIBGL_ALWAYS_SOFTWARE"})
            env.remove(QString::fromLatin1(name));
        for (const auto &[name, value] : extra)
            env.insert(name, value);
        if (!rootQml.isEmpty())
            env.insert(QStringLiteral("CORVALE_ROOT_QML"), rootQml);
        p.setProcessEnvironment(env);
        // The program looks for players on every interface: it runs in a network namespace of
        // its own, where nothing it sends can leave this machine.
        QStringList command = geteuid() == 0 ? QStringList{QStringLiteral("-n")} : QStringList{QStringLiteral("-rn")};
        if (onDisplay)
            command += {QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-s"),
                        QStringLiteral("-screen 0 1280x800x24")};
        command += QStringLiteral(CORVALE_BINARY);
        p.start(QStringLiteral("unshare"), command);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError(),
                p.readAllStandardOutput()};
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

    // Without a GPU the window draws with the software renderer, which repaints only what
    // changed; a backend the user asks Qt for is kept. Mesa's variable stands for a machine
    // without a GPU, since the display here may have one.
    void drawsInSoftwareWithoutAGpu_data()
    {
        QTest::addColumn<QString>("rhiBackend");
        QTest::addColumn<QByteArray>("drawnWith");
        QTest::newRow("the program's choice") << QString() << QByteArray("drawn with software");
        QTest::newRow("the user's choice") << QStringLiteral("opengl") << QByteArray("drawn with opengl");
    }
    void drawsInSoftwareWithoutAGpu()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("needs Xvfb (apt package xvfb) for a display of its own");
        QFETCH(QString, rhiBackend);
        QFETCH(QByteArray, drawnWith);
        QList<std::pair<QString, QString>> extra = {{QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1")},
                                                    {QStringLiteral("RUST_LOG"), QStringLiteral("warn")}};
        if (!rhiBackend.isEmpty())
            extra.append({QStringLiteral("QSG_RHI_BACKEND"), rhiBackend});
        const Run r = run(QStringLiteral(FIXTURES_DIR "/tells_its_drawing.qml"), {}, {}, true, extra);
        QVERIFY2(r.out.contains(drawnWith), (r.out + r.err).constData());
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
