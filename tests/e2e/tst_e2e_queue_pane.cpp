// The whole program against a fake player on loopback: a name typed into the queue pane's
// save-as-playlist form reaches the player's /Save with the trimmed name percent-encoded, and the
// player's answer comes back as a toast. Pictures of the open form, dark and light, go to the
// build folder for a person to look at.
#include "e2e/harness.h"

#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Types `text` into the window as key presses, one character at a time.
void type(QWindow *window, const QString &text)
{
    for (const QChar c : text) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    }
}

} // namespace

class TestEndToEndQueuePane : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;

    // Opens the form the way a save action does, and waits until its field holds the keyboard.
    QQuickItem *openForm()
    {
        e2e::Harness &h = *m_run.harness;
        QQuickItem *pane = h.item(QStringLiteral("QueuePaneTree"));
        if (!pane)
            return nullptr;
        // The queue screen's save action is not read from the player yet; the form's own road is
        // the same from here on.
        pane->setProperty("saveIndex", -1);
        pane->setProperty("saveIndex", 0);
        QQuickItem *input = e2e::Harness::find(h.item(QStringLiteral("name-field")), QStringLiteral("input"));
        if (!input || !e2e::waitUntil([&] { return h.window()->activeFocusItem() == input; }, std::chrono::seconds(5)))
            return nullptr;
        return input;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error), qPrintable(error));
        m_run.harness->window()->requestActivate();
    }

    void cleanupTestCase() { m_run.stop(); }

    void saveReachesThePlayer()
    {
        e2e::Harness &h = *m_run.harness;
        QQuickItem *input = openForm();
        QVERIFY2(input, "the form did not take the keyboard");
        QVERIFY(h.window()->property("queueFocusHeld").toBool());
        m_run.fake->clearRequests();

        type(h.window(), QStringLiteral("  Late Night & Jazz/\u00fc "));
        QCOMPARE(input->property("text").toString(), QStringLiteral("  Late Night & Jazz/\u00fc "));
        QTest::keyClick(h.window(), Qt::Key_Return);
        QCOMPARE(h.item(QStringLiteral("saveForm")), nullptr);

        QVERIFY2(e2e::waitUntil([&] { return !m_run.fake->requests("/Save").isEmpty(); }),
                 "no /Save reached the player");
        QTest::qWait(200); // a second request would have arrived by now
        const QList<fakeplayer::Request> saves = m_run.fake->requests("/Save");
        QCOMPARE(saves.size(), 1);
        const fakeplayer::Request &save = saves.first();
        // Trimmed by the program, every character that is not plain sent as its escape.
        QCOMPARE(save.query(QStringLiteral("name")), QStringLiteral("Late Night & Jazz/\u00fc"));
        QCOMPARE(save.rawQuery, QByteArrayLiteral("name=Late+Night+%26+Jazz%2F%C3%BC"));
        QTRY_COMPARE_WITH_TIMEOUT(h.app().toastText(), QStringLiteral("Saved as \"Late Night & Jazz/\u00fc\""), 5000);
        // The queue is read again after the save.
        QVERIFY(e2e::waitUntil([&] { return !m_run.fake->requests("/Playlist").isEmpty(); }));
        QVERIFY(!h.window()->property("queueFocusHeld").toBool());
    }

    // A blank name sends nothing and keeps the form open with a notice, Return and Save alike;
    // the form still closes by Escape.
    void blankNameSendsNothing()
    {
        e2e::Harness &h = *m_run.harness;
        h.app().setToastText(QString());
        QQuickItem *input = openForm();
        QVERIFY(input);
        m_run.fake->clearRequests();
        type(h.window(), QStringLiteral("   "));
        QTest::keyClick(h.window(), Qt::Key_Return);
        QVERIFY(h.item(QStringLiteral("saveForm")));
        QVERIFY(h.item(QStringLiteral("nameNotice"))->isVisible());
        QCOMPARE(h.window()->activeFocusItem(), input);
        QVERIFY(h.click(QStringLiteral("saveButton")));
        QVERIFY(h.item(QStringLiteral("saveForm")));
        QTest::qWait(300);
        QVERIFY(m_run.fake->requests("/Save").isEmpty());
        QVERIFY(h.app().toastText().isEmpty());
        QTest::keyClick(h.window(), Qt::Key_Escape);
        QCOMPARE(h.item(QStringLiteral("saveForm")), nullptr);
    }

    void pictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }

    void pictures()
    {
        QFETCH(bool, dark);
        e2e::Harness &h = *m_run.harness;
        h.app().setToastText(QString());
        QVERIFY(openForm());
        type(h.window(), QStringLiteral("Late night"));
        const QString file = QStringLiteral("e2e-queue-save-%1.png").arg(dark ? u"dark" : u"light");
        const QImage image = h.shoot(dark, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(file));
        QVERIFY(!image.isNull());
        // The form's field sits in the queue column, in the scheme's own colours.
        QQuickItem *field = h.item(QStringLiteral("name-field"));
        QVERIFY(field && field->isVisible());
        const QPointF inside = field->mapToScene(QPointF(field->width() - 60, field->height() / 2));
        QCOMPARE(image.pixelColor(inside.toPoint()).lightness() < 128, dark);
        QTest::keyClick(h.window(), Qt::Key_Escape);
        QCOMPARE(h.item(QStringLiteral("saveForm")), nullptr);
    }
};

QTEST_MAIN(TestEndToEndQueuePane)
#include "tst_e2e_queue_pane.moc"
