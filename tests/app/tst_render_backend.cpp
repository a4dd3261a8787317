// The choice of the window's rendering backend: the software renderer where only the CPU could
// draw, Qt's default where a GPU can, and always what the user asked Qt for.
#include "ui/render_backend.h"

#include <QTest>

using corvale::ui::RenderBackend;
using corvale::ui::RenderFacts;

// Checks two functions apart from each other: chooseRenderBackend, which turns three booleans into
// a backend, and systemRenderFacts, which reads the environment of this process. The choice rows
// pass their facts directly, so they depend neither on variables nor on graphics hardware. The
// facts rows first write four variables into the process and then read them back through
// systemRenderFacts. Only chosenByUser and softwareOpenGl are compared there; gpuDevice is not.
Q_DECLARE_METATYPE(RenderBackend)

class RenderBackendTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<bool>("chosenByUser");
        QTest::addColumn<bool>("softwareOpenGl");
        QTest::addColumn<bool>("gpuDevice");
        QTest::addColumn<RenderBackend>("expected");
        QTest::newRow("a GPU") << false << false << true << RenderBackend::PlatformDefault;
        QTest::newRow("no GPU") << false << false << false << RenderBackend::Software;
        // A GPU device does not settle it: softwareOpenGl wins although gpuDevice is true.
        QTest::newRow("Mesa told to draw in software") << false << true << true << RenderBackend::Software;
        QTest::newRow("no GPU, the user chose") << true << false << false << RenderBackend::PlatformDefault;
        // The same machine as in the third row, but the user's choice outranks the other two
        // facts.
        QTest::newRow("Mesa in software, the user chose") << true << true << true << RenderBackend::PlatformDefault;
    }
    void choice()
    {
        QFETCH(bool, chosenByUser);
        QFETCH(bool, softwareOpenGl);
        QFETCH(bool, gpuDevice);
        QFETCH(RenderBackend, expected);
        // The braces are positional and the three values are all bool, so a changed order would
        // still compile and test the wrong facts.
        QCOMPARE(corvale::ui::chooseRenderBackend({chosenByUser, softwareOpenGl, gpuDevice}), expected);
    }

    // The variables as Qt and Mesa read them.
    void facts_data()
    {
        QTest::addColumn<QByteArray>("quickBackend");
        QTest::addColumn<QByteArray>("olderQuickBackend");
        QTest::addColumn<QByteArray>("rhiBackend");
        QTest::addColumn<QByteArray>("mesaSoftware");
        QTest::addColumn<bool>("chosenByUser");
        QTest::addColumn<bool>("softwareOpenGl");
        // A null QByteArray means that the variable is unset, which is not the same as set to an
        // empty value.
        QTest::newRow("none set") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false << false;
        QTest::newRow("a Qt Quick backend")
            << QByteArray("software") << QByteArray() << QByteArray() << QByteArray() << true << false;
        QTest::newRow("the older Qt Quick variable")
            << QByteArray() << QByteArray("software") << QByteArray() << QByteArray() << true << false;
        QTest::newRow("an RHI backend") << QByteArray() << QByteArray() << QByteArray("opengl") << QByteArray() << true
                                        << false;
        QTest::newRow("Mesa: 1") << QByteArray() << QByteArray() << QByteArray() << QByteArray("1") << false << true;
        // The leading space and the capital letter must not matter.
        QTest::newRow("Mesa: true") << QByteArray() << QByteArray() << QByteArray() << QByteArray(" True") << false
                                    << true;
        // Being set is not enough for Mesa's variable: 0 and false count as not asking for
        // software.
        QTest::newRow("Mesa: 0") << QByteArray() << QByteArray() << QByteArray() << QByteArray("0") << false << false;
        QTest::newRow("Mesa: false") << QByteArray() << QByteArray() << QByteArray() << QByteArray("false") << false
                                     << false;
    }
    void facts()
    {
        QFETCH(QByteArray, quickBackend);
        QFETCH(QByteArray, olderQuickBackend);
        QFETCH(QByteArray, rhiBackend);
        QFETCH(QByteArray, mesaSoftware);
        QFETCH(bool, chosenByUser);
        QFETCH(bool, softwareOpenGl);
        // Each row sets or removes all four variables, so nothing leaks in from an earlier row or
        // from the shell that started the test.
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("QT_QUICK_BACKEND", quickBackend);
        set("QMLSCENE_DEVICE", olderQuickBackend);
        set("QSG_RHI_BACKEND", rhiBackend);
        set("LIBGL_ALWAYS_SOFTWARE", mesaSoftware);
        // Must follow the four calls above, since the facts are read from the environment they
        // leave.
        const RenderFacts facts = corvale::ui::systemRenderFacts();
        QCOMPARE(facts.chosenByUser, chosenByUser);
        QCOMPARE(facts.softwareOpenGl, softwareOpenGl);
    }
};

QTEST_GUILESS_MAIN(RenderBackendTest)
#include "tst_render_backend.moc"
