// Runs the QML tests of the main window against the real AppWindow.qml, each test file with an
// interface object of its own whose callbacks a recorder keeps. Every warning fails the test that
// was running when it came (WindowTestCase.qml).
#include "support/window_recorder.h"

#include <QtQuickTest>

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    corvale::test::RecorderSetup setup(QStringLiteral(CORVALE_GRAB_DIR));
    return quick_test_main_with_setup(argc, argv, "window", QUICK_TEST_SOURCE_DIR, &setup);
}
