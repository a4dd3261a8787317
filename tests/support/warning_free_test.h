// A test object whose every test function fails on a Qt warning: derive from it instead of
// QObject, list this header among the test's sources, and leave initTestCase, cleanup and
// cleanupTestCase to it.
#pragma once

#include "support/qt_warnings.h"

#include <QObject>
#include <QTest>

#include <optional>

namespace corvale::test {

class WarningFreeTest : public QObject {
    Q_OBJECT

private slots:
    // Here, not in the constructor: QTest sets its logger up after the test object is made.
    void initTestCase() { m_warnings.emplace(); }
    void cleanup() { CORVALE_VERIFY_NO_QT_WARNINGS(*m_warnings); }
    void cleanupTestCase() { m_warnings.reset(); }

private:
    std::optional<QtWarnings> m_warnings;
};

} // namespace corvale::test
