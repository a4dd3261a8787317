#include "ui/row_frame.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickWindow>
#include <QSGRectangleNode>

namespace corvale::ui {

namespace {

// The `Accessible` attached object that QML made for an item, if any. Its type is private to Qt
// Quick, so it is found by its class name and read through its properties.
QObject *accessibleOf(const QObject *item)
{
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool ignored(const QObject *item)
{
    const QObject *attached = accessibleOf(item);
    return attached && attached->property("ignored").toBool();
}

// The items that assistive tools see as the children of `item`: the nearest accessible items
// below it, in item order, the way Qt Quick's own faces count them.
void accessibleChildren(QQuickItem *item, QList<QQuickItem *> *out)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (!ignored(child) && QAccessible::queryAccessibleInterface(child))
            out->append(child);
        else
            accessibleChildren(child, out);
    }
}

class RowFrameAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit RowFrameAccessible(RowFrame *frame) : QAccessibleObject(frame) {}

    QWindow *window() const override { return frame() ? frame()->window() : nullptr; }

    QRect rect() const override
    {
        const RowFrame *f = frame();
        if (!f || !f->window())
            return {};
        const QRectF scene = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
        return scene.toAlignedRect().translated(f->window()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessibleInterface *parent() const override
    {
        const RowFrame *f = frame();
        if (!f)
            return nullptr;
        QQuickWindow *window = f->window();
        const QQuickItem *content = window ? window->contentItem() : nullptr;
        for (QQuickItem *up = f->parentItem(); up; up = up->parentItem()) {
            // The window's own root item is not part of the tree: the window stands for it.
            if (up == content)
                return QAccessible::queryAccessibleInterface(window);
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(up))
                return face;
        }
        return nullptr;
    }

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> items = children();
        if (index < 0 || index >= items.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(items.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(children().indexOf(qobject_cast<QQuickItem *>(child->object())));
    }

    QString text(QAccessible::Text t) const override
    {
        const QObject *attached = frame() ? accessibleOf(frame()) : nullptr;
        if (!attached)
            return {};
        if (t == QAccessible::Name)
            return attached->property("name").toString();
        if (t == QAccessible::Description)
            return attached->property("description").toString();
        return {};
    }

    QAccessible::Role role() const override
    {
        const QObject *attached = frame() ? accessibleOf(frame()) : nullptr;
        return attached ? QAccessible::Role(attached->property("role").toInt()) : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        const RowFrame *f = frame();
        if (!f)
            return st;
        const QObject *attached = accessibleOf(f);
        st.selected = attached && attached->property("selected").toBool();
        st.selectable = f->pressable();
        st.disabled = !f->pressable();
        if (!f->window() || !f->window()->isVisible() || !f->isVisible() || qFuzzyIsNull(f->opacity()))
            st.invisible = true;
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return QAccessibleObject::interface_cast(type);
    }

    // The default action is always offered, as on any list row; what it does, and whether it
    // does anything on a row that takes no press, is the QML's `Accessible.onPressAction`.
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        QObject *attached = frame() ? accessibleOf(frame()) : nullptr;
        if (attached && name == pressAction())
            QMetaObject::invokeMethod(attached, "pressAction");
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    RowFrame *frame() const { return static_cast<RowFrame *>(object()); }

    QList<QQuickItem *> children() const
    {
        QList<QQuickItem *> out;
        if (RowFrame *f = frame())
            accessibleChildren(f, &out);
        return out;
    }
};

QAccessibleInterface *rowFrameFactory(const QString &, QObject *object)
{
    if (auto *frame = qobject_cast<RowFrame *>(object))
        return new RowFrameAccessible(frame);
    return nullptr;
}

} // namespace

RowFrame::RowFrame(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void RowFrame::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void RowFrame::setPressable(bool pressable)
{
    if (pressable == m_pressable)
        return;
    m_pressable = pressable;
    QAccessible::State changed;
    changed.disabled = true;
    changed.selectable = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    Q_EMIT pressableChanged();
}

void RowFrame::componentComplete()
{
    QQuickItem::componentComplete();
    // Factories are asked newest first, and Qt Quick adds the one for all its items when its
    // module loads, which can come after the program's start: moving this one to the front
    // again each time keeps frames on their own face. The list holds a few entries.
    QAccessible::removeFactory(rowFrameFactory);
    QAccessible::installFactory(rowFrameFactory);
}

QSGNode *RowFrame::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_color.alpha() == 0 || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGRectangleNode *>(old);
    if (!node)
        node = window()->createRectangleNode();
    node->setRect(boundingRect());
    node->setColor(m_color);
    return node;
}

void RowFrame::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

} // namespace corvale::ui
