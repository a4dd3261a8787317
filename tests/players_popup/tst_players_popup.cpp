// Runs the players popup's QML tests against the Corvale module on the software renderer, with
// a real window interface object as `App`: the popup is fed its list models (RowListModel of
// PlayerItem and PlayerExtraItem), filled here from plain objects, and the callbacks that reach
// it are recorded. Every QML warning fails the test during which it came.
#include "corvale/window/app_window.h"
#include "corvale/window/callback_sink.h"
#include "corvale/window/rows.h"
#include "ui/ui_setup.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QtQuickTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>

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

// A row struct filled from an object of role names; roles left out keep their defaults.
template <typename Row>
Row rowFromMap(const QVariantMap &map)
{
    Row row;
    std::apply(
        [&](const auto &...field) {
            (
                [&] {
                    const QString name = QString::fromLatin1(field.name);
                    if (map.contains(name)) {
                        using T = std::remove_cvref_t<decltype(row.*(field.member))>;
                        row.*(field.member) = map.value(name).template value<T>();
                    }
                }(),
                ...);
        },
        Row::fields());
    return row;
}

} // namespace

class TestSupport : public QObject, public corvale::CallbackSink
{
    Q_OBJECT
    Q_PROPERTY(corvale::ListModelBase *players READ players CONSTANT)
    Q_PROPERTY(corvale::ListModelBase *extras READ extras CONSTANT)

public:
    // Made once the application exists, before the first engine.
    void makeWindow()
    {
        m_window = std::make_unique<corvale::AppWindow>();
        m_window->setCallbackSink(this);
    }

    corvale::AppWindow *window() { return m_window.get(); }
    corvale::ListModelBase *players() { return &m_window->playerRows(); }
    corvale::ListModelBase *extras() { return &m_window->playerExtraRows(); }

    void windowCallback(const char *name, const QVariantList &arguments) override
    {
        m_calls.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                                   {QStringLiteral("args"), arguments}});
    }

    // The window callbacks invoked since the last call, oldest first: {name, args}.
    Q_INVOKABLE QVariantList takeCalls() { return std::exchange(m_calls, {}); }

    // Republishes the player rows, as the players publisher does: an array of objects with the
    // rows' role names.
    Q_INVOKABLE void setPlayers(const QVariantList &rows)
    {
        QList<corvale::PlayerItem> items;
        for (const QVariant &row : rows)
            items.append(rowFromMap<corvale::PlayerItem>(row.toMap()));
        m_window->playerRows().replace(items);
    }

    // Republishes the card pictures: one URL (or "") per row.
    Q_INVOKABLE void setPictures(const QVariantList &urls)
    {
        QList<corvale::PlayerExtraItem> items;
        for (const QVariant &url : urls)
            items.append(corvale::PlayerExtraItem{url.toUrl()});
        m_window->playerExtraRows().replace(items);
    }

    Q_INVOKABLE QString grabDir() const { return QStringLiteral(CORVALE_GRAB_DIR); }

    // Puts the warning recorder in front of the test log's own handler; called by every test
    // case before its first test.
    Q_INVOKABLE void watchWarnings()
    {
        const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
        if (previous != recordWarnings)
            previousHandler = previous;
    }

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
        out[QStringLiteral("description")] = iface->text(QAccessible::Description);
        out[QStringLiteral("enabled")] = !iface->state().disabled;
        out[QStringLiteral("selectable")] = bool(iface->state().selectable);
        out[QStringLiteral("selected")] = bool(iface->state().selected);
        if (QAccessibleActionInterface *actions = iface->actionInterface())
            out[QStringLiteral("actions")] = actions->actionNames();
        return out;
    }

    // Performs the accessible default action ("press") of an item.
    Q_INVOKABLE bool accessiblePress(QQuickItem *item) const
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
        const QString press = QAccessibleActionInterface::pressAction();
        if (!actions || !actions->actionNames().contains(press))
            return false;
        actions->doAction(press);
        return true;
    }

    // Grabs the window and keeps the part under `item`, saved as `name` in the build folder;
    // returns the picture's size.
    Q_INVOKABLE QSize grabItem(QQuickItem *item, const QString &name) const
    {
        if (!item || !item->window())
            return {};
        const QImage window = item->window()->grabWindow();
        const qreal ratio = window.devicePixelRatio();
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QImage part = window.copy(QRectF(scene.topLeft() * ratio, scene.size() * ratio).toRect());
        part.save(QDir(grabDir()).filePath(name));
        return part.size();
    }

    // The colour of one pixel of a saved picture.
    Q_INVOKABLE QColor pixelOf(const QString &name, int x, int y) const
    {
        return QImage(QDir(grabDir()).filePath(name)).pixelColor(x, y);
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

private:
    std::unique_ptr<corvale::AppWindow> m_window;
    QVariantList m_calls;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // The program must draw on the software renderer too; test there.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_support.makeWindow();
        qmlRegisterSingletonInstance("CorvaleTest", 1, 0, "TestSupport", &m_support);
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // What the program does for its own engine: import path, fonts, icons, and our
        // interface object as `App`.
        corvale::ui::prepareEngine(*engine, m_support.window());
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

QUICK_TEST_MAIN_WITH_SETUP(players_popup, Setup)

#include "tst_players_popup.moc"
