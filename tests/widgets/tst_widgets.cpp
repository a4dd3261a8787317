// Runs the tst_*.qml files of this folder against the Corvale module, on the software renderer,
// with the icon provider installed and a small helper singleton, CorvaleTest.TestSupport.
#include "support/quick_test_support.h"
#include "ui/icons/icons.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QtQuickTest>

class TestSupport : public corvale::test::QuickTestSupport {
    Q_OBJECT

public:
    TestSupport() : QuickTestSupport(QStringLiteral(CORVALE_GRAB_DIR)) {}

    // Takes the pointer grab away from an item, as the window does when a gesture is cancelled.
    Q_INVOKABLE void cancelPointer(QQuickItem *item) const
    {
        if (item)
            item->ungrabMouse();
    }

    // The application palette's window colour, which the platform's light or dark setting drives.
    Q_INVOKABLE void setPaletteWindow(const QColor &color) const
    {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Window, color);
        QGuiApplication::setPalette(palette);
    }

    Q_INVOKABLE QString glyphNameForKind(int kind) const { return corvale::ui::glyphNameForKind(kind); }
    Q_INVOKABLE int glyphCount() const { return int(corvale::ui::glyphTable().size()); }
    Q_INVOKABLE QStringList glyphNames() const
    {
        QStringList names;
        for (const auto &entry : corvale::ui::glyphTable())
            names << entry.name;
        return names;
    }
    // Asks the icon provider directly, as Qt Quick would for image://icon/<id>.
    Q_INVOKABLE QVariantMap requestIcon(const QString &id, int width, int height) const
    {
        corvale::ui::IconProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, QSize(width, height));
        QVariantMap out;
        out[QStringLiteral("null")] = image.isNull();
        out[QStringLiteral("width")] = image.width();
        out[QStringLiteral("height")] = image.height();
        out[QStringLiteral("reported")] = size;
        // The strongest pixel tells the tint (premultiplication aside, an opaque stroke pixel).
        QColor strongest(Qt::transparent);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > strongest.alpha())
                    strongest = c;
            }
        }
        out[QStringLiteral("colour")] = strongest;
        return out;
    }

    Q_INVOKABLE bool saveWindowIcon(const QString &path) const
    {
        return corvale::ui::windowIcon().pixmap(QSize(256, 256)).save(path);
    }
};

class Setup : public QObject {
    Q_OBJECT

public:
    Setup() = default;

public slots:
    void applicationAvailable()
    {
        // The program must draw on the software renderer too; test there.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qmlRegisterSingletonInstance("CorvaleTest", 1, 0, "TestSupport", &m_support);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        corvale::ui::registerIconProvider(*engine);
    }

    void cleanupTestCase() { m_support.exitOnLeftWarnings(); }

private:
    TestSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(widgets, Setup)

#include "tst_widgets.moc"
