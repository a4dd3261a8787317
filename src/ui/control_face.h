// An item that tells assistive tools when it cannot be used. Qt Quick 6.4 never reports an item's
// enabled state to them, so a dimmed button or a greyed bar sounds as live as any other; and turning
// a row's `enabled` off would also switch off the buttons it holds. So this item brings its own
// accessible face: it takes the role, label, description, selection and actions from the usual
// `Accessible` properties, and reports the item as not enabled while it is disabled (its own
// `enabled` or an ancestor's) or not `pressable`. A bar (the slider role) also offers its `value`,
// `minimumValue`, `maximumValue` and `stepSize` properties as its accessible value.
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace corvale::ui {

class ControlFace : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Whether the item takes a press: while false assistive tools hear it as not enabled, and the
    // controls inside it stay usable.
    Q_PROPERTY(bool pressable READ pressable WRITE setPressable NOTIFY pressableChanged)

public:
    explicit ControlFace(QQuickItem *parent = nullptr);

    bool pressable() const { return m_pressable; }
    void setPressable(bool pressable);

    // Whether assistive tools may select the item: list rows may, buttons and bars may not.
    virtual bool heardSelectable() const { return false; }
    // Whether assistive tools hear the item as usable.
    bool heardEnabled() const { return m_pressable && isEnabled(); }

Q_SIGNALS:
    void pressableChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // Tells assistive tools that the enabled (and selectable) state may have changed.
    void reportState();

    bool m_pressable = true;
};

} // namespace corvale::ui
