#include "ui/control_face.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickWindow>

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

bool isValueRole(QAccessible::Role role)
{
    return role == QAccessible::Slider || role == QAccessible::ScrollBar || role == QAccessible::SpinBox
        || role == QAccessible::Dial || role == QAccessible::ProgressBar;
}

class ControlAccessible : public QAccessibleObject,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface {
public:
    explicit ControlAccessible(ControlFace *face) : QAccessibleObject(face) {}

    QWindow *window() const override { return face() ? face()->window() : nullptr; }

    QRect rect() const override
    {
        const ControlFace *f = face();
        if (!f || !f->window())
            return {};
        const QRectF scene = f->mapRectToScene(QRectF(0, 0, f->width(), f->height()));
        return scene.toAlignedRect().translated(f->window()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessibleInterface *parent() const override
    {
        const ControlFace *f = face();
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
        const QObject *attached = face() ? accessibleOf(face()) : nullptr;
        if (!attached)
            return {};
        if (t == QAccessible::Name)
            return attached->property("name").toString();
        if (t == QAccessible::Description)
            return attached->property("description").toString();
        if (t == QAccessible::Value && isValueRole(role()))
            return currentValue().toString();
        return {};
    }

    QAccessible::Role role() const override
    {
        const QObject *attached = face() ? accessibleOf(face()) : nullptr;
        return attached ? QAccessible::Role(attached->property("role").toInt()) : QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        const ControlFace *f = face();
        if (!f)
            return st;
        const QObject *attached = accessibleOf(f);
        if (attached) {
            st.selected = attached->property("selected").toBool();
            st.checkable = attached->property("checkable").toBool();
            st.checked = attached->property("checked").toBool();
        }
        st.disabled = !f->heardEnabled();
        st.selectable = f->heardSelectable();
        st.focusable = f->activeFocusOnTab();
        st.focused = f->hasActiveFocus();
        if (!f->window() || !f->window()->isVisible() || !f->isVisible() || qFuzzyIsNull(f->opacity()))
            st.invisible = true;
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::ValueInterface && isValueRole(role()))
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleObject::interface_cast(type);
    }

    // What the role offers, as Qt Quick's own faces do. Whether an action does anything, and
    // whether it does while the item cannot be used, is the QML's `Accessible.on…Action`.
    QStringList actionNames() const override
    {
        switch (role()) {
        case QAccessible::Slider:
        case QAccessible::ScrollBar:
        case QAccessible::SpinBox:
        case QAccessible::Dial:
            return {increaseAction(), decreaseAction()};
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
            return {toggleAction(), pressAction()};
        default:
            return {pressAction()};
        }
    }

    void doAction(const QString &name) override
    {
        QObject *attached = face() ? accessibleOf(face()) : nullptr;
        if (!attached || !actionNames().contains(name))
            return;
        // The attached object's signal of the same name runs the QML's handler.
        const char *signal = name == increaseAction() ? "increaseAction"
            : name == decreaseAction()                ? "decreaseAction"
            : name == toggleAction()                  ? "toggleAction"
                                                      : "pressAction";
        QMetaObject::invokeMethod(attached, signal);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    QVariant currentValue() const override { return face() ? face()->property("value") : QVariant(); }
    // The widgets never change the values they show; what a user asks for goes through the steps.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return face() ? face()->property("maximumValue") : QVariant(); }
    QVariant minimumValue() const override { return face() ? face()->property("minimumValue") : QVariant(); }
    QVariant minimumStepSize() const override { return face() ? face()->property("stepSize") : QVariant(); }

private:
    ControlFace *face() const { return static_cast<ControlFace *>(object()); }

    QList<QQuickItem *> children() const
    {
        QList<QQuickItem *> out;
        if (ControlFace *f = face())
            accessibleChildren(f, &out);
        return out;
    }
};

QAccessibleInterface *controlFaceFactory(const QString &, QObject *object)
{
    if (auto *face = qobject_cast<ControlFace *>(object))
        return new ControlAccessible(face);
    return nullptr;
}

} // namespace

ControlFace::ControlFace(QQuickItem *parent) : QQuickItem(parent)
{
    // Factories are asked newest first, and Qt Quick adds the one for all its items when its
    // module loads, after the program's start. Moving this one to the front before QML sets the
    // item's `Accessible` properties (their setting asks for the item's face at once, and the face
    // made then stays) keeps every instance on its own face. The list holds a few entries.
    QAccessible::removeFactory(controlFaceFactory);
    QAccessible::installFactory(controlFaceFactory);
}

void ControlFace::setPressable(bool pressable)
{
    if (pressable == m_pressable)
        return;
    m_pressable = pressable;
    reportState();
    Q_EMIT pressableChanged();
}

void ControlFace::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemEnabledHasChanged)
        reportState();
}

void ControlFace::reportState()
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.disabled = true;
    changed.selectable = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace corvale::ui
