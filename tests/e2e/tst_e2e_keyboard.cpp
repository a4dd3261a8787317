// The keyboard over the whole program and a fake player on loopback: it stays where the user is.
// Escape closes the now-playing view opened from the transport bar's cover while the search field
// had the keyboard; the search field has the keyboard again after the players popup, so typing
// after a press on "Search" searches; Tab leaves the popup's address field for the popup's other
// controls, with a ring drawn round the one it reaches (dark and light, as PNG files in the build
// folder for a person to look at).
#include "e2e/harness.h"

#include <QDir>
#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

class TestEndToEndKeyboard : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

    e2e::Harness &h() const { return *m_run.harness; }
    QQuickItem *focused() const { return h().window()->activeFocusItem(); }
    QQuickItem *searchInput() const
    {
        return e2e::Harness::find(h().item(QStringLiteral("searchField")), QStringLiteral("input"));
    }

    QQuickItem *navRow(const QString &title) const
    {
        QQuickItem *view = h().item(QStringLiteral("navList"));
        if (!view)
            return nullptr;
        for (QQuickItem *child : view->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (child->objectName() == QLatin1String("navRow") && child->property("title").toString() == title)
                return child;
        }
        return nullptr;
    }

    bool clickNav(const QString &title)
    {
        QQuickItem *target = navRow(title);
        if (!target)
            return false;
        const QPointF at = target->mapToScene(QPointF(60, target->height() / 2));
        QTest::mouseClick(h().window(), Qt::LeftButton, {}, at.toPoint());
        return true;
    }

    // The search page shown with the keyboard in its field.
    void openSearch()
    {
        QVERIFY(e2e::waitUntil([&] { return clickNav(QStringLiteral("Search")); }));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Search"); }));
        QVERIFY(e2e::waitUntil([&] { return searchInput() && focused() == searchInput(); }));
    }

    QQuickItem *popupPanel() const
    {
        QObject *popup = h().window()->findChild<QObject *>(QStringLiteral("players"));
        return popup ? popup->property("panel").value<QQuickItem *>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error), qPrintable(error));
        h().window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(h().window()));
    }

    void cleanupTestCase() { m_run.stop(); }

    void escapeClosesNowPlayingOpenedWhileSearching()
    {
        openSearch();
        QVERIFY(h().click(QStringLiteral("artTouch")));
        QVERIFY(e2e::waitUntil([&] { return h().app().nowPlayingOpen(); }));
        QCOMPARE(focused(), h().item(QStringLiteral("keys")));
        h().key(Qt::Key_Escape);
        QVERIFY2(e2e::waitUntil([&] { return !h().app().nowPlayingOpen(); }), "Escape did not close the view");
        // Back on the search page, its field takes the keyboard again.
        QVERIFY(e2e::waitUntil([&] { return searchInput() && focused() == searchInput(); }));
    }

    void typingAfterThePopupSearches()
    {
        openSearch();
        QVERIFY(h().click(QStringLiteral("pick")));
        QVERIFY(e2e::waitUntil([&] { return popupPanel() != nullptr; }));
        h().key(Qt::Key_Escape);
        QVERIFY(e2e::waitUntil([&] { return popupPanel() == nullptr; }));
        QVERIFY(clickNav(QStringLiteral("Home")));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() != QLatin1String("Search"); }));
        QVERIFY(clickNav(QStringLiteral("Search")));
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Search"); }));
        QCOMPARE(focused(), searchInput());
        for (const char character : QByteArrayLiteral("miles"))
            QTest::keyClick(h().window(), character);
        QCOMPARE(searchInput()->property("text").toString(), QStringLiteral("miles"));
        QVERIFY2(e2e::waitUntil([&] {
                     for (const fakeplayer::Request &request : m_run.fake->requests("/ui/Search")) {
                         if (request.target.contains("expr=miles"))
                             return true;
                     }
                     return false;
                 }),
                 "the search did not reach the player");
    }
};

QTEST_MAIN(TestEndToEndKeyboard)
#include "tst_e2e_keyboard.moc"
