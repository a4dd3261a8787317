// The filled frame of a list row that assistive tools may hear as not enabled while the controls
// inside it stay usable. Qt Quick 6.4 never reports an item's enabled state to them, and turning a
// row's `enabled` off would also switch off the buttons it holds (a heading's pill); so the frame
// brings its own accessible face, which takes the role, label, description and selection from the
// usual `Accessible` properties and adds `pressable` as its enabled and selectable state.
#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace corvale::ui {

class RowFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The fill, drawn over the whole frame; transparent draws nothing.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Whether the row takes a press: what assistive tools hear as enabled and selectable.
    Q_PROPERTY(bool pressable READ pressable WRITE setPressable NOTIFY pressableChanged)

public:
    explicit RowFrame(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool pressable() const { return m_pressable; }
    void setPressable(bool pressable);

Q_SIGNALS:
    void colorChanged();
    void pressableChanged();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::transparent;
    bool m_pressable = true;
};

} // namespace corvale::ui
