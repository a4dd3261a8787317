// Runs the tst_*.qml files of this folder against the Corvale module, on the software renderer,
// with the icon provider installed and a small helper singleton, CorvaleTest.TestSupport.
#include "ui/icons/icons.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QPalette>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QtQuickTest>

#include <cstdio>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(CorvalePlugin)

namespace {

QMutex warningsLock;
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return;
    // Start-up noise of a headless machine, unrelated to the components under test.
    if (message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    QMutexLocker lock(&warningsLock);
    warnings << message;
}

} // namespace

class TestSupport : public QObject
{
    Q_OBJECT

public:
    // Where the gallery test writes its pictures.
    Q_INVOKABLE QString grabDir() const { return QStringLiteral(CORVALE_GRAB_DIR); }

    // Puts the warning recorder in front of the test log's own handler, which the test runner
    // installs after the engine is set up; called by every test case before its first test.
    Q_INVOKABLE void watchWarnings()
    {
        const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
        if (previous != recordWarnings)
            previousHandler = previous;
    }

    // The warnings logged since the last call; each test case's cleanup fails on any.
    Q_INVOKABLE QStringList takeWarnings()
    {
        QMutexLocker lock(&warningsLock);
        QStringList out;
        out.swap(warnings);
        return out;
    }

    // What assistive technology sees of an item.
    Q_INVOKABLE QVariantMap accessible(QQuickItem *item) const
    {
        QVariantMap out;
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        if (!iface)
            return out;
        out[QStringLiteral("role")] = int(iface->role());
        out[QStringLiteral("name")] = iface->text(QAccessible::Name);
        out[QStringLiteral("enabled")] = !iface->state().disabled;
        out[QStringLiteral("checked")] = bool(iface->state().checked);
        out[QStringLiteral("checkable")] = bool(iface->state().checkable);
        if (QAccessibleValueInterface *value = iface->valueInterface()) {
            out[QStringLiteral("value")] = value->currentValue();
            out[QStringLiteral("minimum")] = value->minimumValue();
            out[QStringLiteral("maximum")] = value->maximumValue();
            out[QStringLiteral("step")] = value->minimumStepSize();
        }
        if (QAccessibleActionInterface *actions = iface->actionInterface())
            out[QStringLiteral("actions")] = actions->actionNames();
        return out;
    }

    // Performs an accessible action by its name: "press", "increase", "decrease", "toggle".
    Q_INVOKABLE bool accessibleAction(QQuickItem *item, const QString &which) const
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
        if (!actions)
            return false;
        QString name;
        if (which == QLatin1String("press"))
            name = QAccessibleActionInterface::pressAction();
        else if (which == QLatin1String("increase"))
            name = QAccessibleActionInterface::increaseAction();
        else if (which == QLatin1String("decrease"))
            name = QAccessibleActionInterface::decreaseAction();
        else if (which == QLatin1String("toggle"))
            name = QAccessibleActionInterface::toggleAction();
        if (!actions->actionNames().contains(name))
            return false;
        actions->doAction(name);
        return true;
    }

    // Takes the pointer grab away from an item, as the window does when a gesture is cancelled.
    Q_INVOKABLE void cancelPointer(QQuickItem *item) const
    {
        if (item)
            item->ungrabMouse();
    }

    // Writes a plain picture into the build folder and returns its file URL.
    Q_INVOKABLE QUrl writePicture(const QString &name, int width, int height, const QColor &color) const
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = QDir(grabDir()).filePath(name);
        image.save(path);
        return QUrl::fromLocalFile(path);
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
        return corvale::ui::windowIconImage().save(path);
    }
};

class Setup : public QObject
{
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

    void cleanupTestCase()
    {
        const QStringList left = m_support.takeWarnings();
        if (!left.isEmpty()) {
            for (const QString &line : left)
                std::fprintf(stderr, "unexpected warning: %s\n", qPrintable(line));
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

private:
    TestSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(widgets, Setup)

#include "tst_widgets.moc"
