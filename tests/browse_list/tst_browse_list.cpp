// Runs the browse views' QML tests against the real module, each test file with a window
// interface object of its own whose callbacks a recorder keeps.
#include "support/window_recorder.h"

#include <QtQuickTest>

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    corvale::test::RecorderSetup setup(QStringLiteral(CORVALE_GRAB_DIR));
    return quick_test_main_with_setup(argc, argv, "browse_list", QUICK_TEST_SOURCE_DIR, &setup);
}
