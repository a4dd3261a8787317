// Runs the tst_*.qml files of this folder against the Corvale module, on the software renderer.
// The module's `App` singleton is a real window interface object whose callbacks are recorded,
// so the tests drive the page exactly as the window hosts it. CorvaleTest.TestSupport fills its
// models and hands back what was called.
#include "corvale/window/app_window.h"
#include "support/callback_recorder.h"
#include "support/quick_test_support.h"
#include "support/row_maps.h"
#include "ui/ui_setup.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QtQuickTest>

namespace {

// Keeps every callback of the window interface as "name:argument,argument".
class RecordingSink : public corvale::test::CallbackRecorder {
public:
    void record(const char *name, const QVariantList &arguments) override
    {
        QStringList parts;
        for (const QVariant &argument : arguments)
            parts << argument.toString();
        calls << QString::fromLatin1(name) + QLatin1Char(':') + parts.join(QLatin1Char(','));
    }

    QStringList calls;
};

} // namespace

class TestSupport : public corvale::test::QuickTestSupport {
    Q_OBJECT

public:
    explicit TestSupport(corvale::AppWindow &window, RecordingSink &sink)
        : QuickTestSupport(QStringLiteral(CORVALE_GRAB_DIR)), m_window(window), m_sink(sink)
    {}

    // The window callbacks made since the last call, oldest first.
    Q_INVOKABLE QStringList takeCalls()
    {
        QStringList out;
        out.swap(m_sink.calls);
        return out;
    }

    // Publishes one player with the card's fields (roles of the players' rows) and chooses it, as
    // the program does; an empty card publishes no player.
    Q_INVOKABLE void showPlayer(const QVariantMap &card)
    {
        QList<corvale::PlayerItem> rows;
        if (!card.isEmpty())
            rows.append(corvale::test::rowFromMap<corvale::PlayerItem>(card));
        m_window.playerRows().replace(rows);
        m_window.setChosenRow(0);
    }

    // Publishes the now-playing action rows, as the program does: objects with label, name, flag.
    Q_INVOKABLE void setActions(const QVariantList &rows)
    {
        QList<corvale::NowPlayingRow> out;
        for (const QVariant &row : rows) {
            const QVariantMap map = row.toMap();
            out.append({map.value(QStringLiteral("label")).toString(), map.value(QStringLiteral("name")).toString(),
                        map.value(QStringLiteral("flag")).toBool()});
        }
        m_window.nowPlayingRows().replace(out);
    }

    // A sample cover: a diagonal two-colour gradient with a pale disc, written into the build
    // folder; returns its file URL.
    Q_INVOKABLE QUrl writeCover(const QString &name, int side, const QColor &from, const QColor &to) const
    {
        QImage image(side, side, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, side, side);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 90));
        painter.drawEllipse(QPointF(side * 0.62, side * 0.4), side * 0.22, side * 0.22);
        painter.end();
        const QString path = QDir(grabDir()).filePath(name);
        image.save(path);
        return QUrl::fromLocalFile(path);
    }

private:
    corvale::AppWindow &m_window;
    RecordingSink &m_sink;
};

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() { m_window.setCallbacks(&m_sink); }

public slots:
    void applicationAvailable()
    {
        // The program must draw on the software renderer too; test there.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qmlRegisterSingletonInstance("CorvaleTest", 1, 0, "TestSupport", &m_support);
    }

    void qmlEngineAvailable(QQmlEngine *engine) { corvale::ui::prepareEngine(*engine, &m_window); }

    void cleanupTestCase() { m_support.exitOnLeftWarnings(); }

private:
    RecordingSink m_sink;
    corvale::AppWindow m_window;
    TestSupport m_support{m_window, m_sink};
};

QUICK_TEST_MAIN_WITH_SETUP(nowplaying, Setup)

#include "tst_nowplaying.moc"
