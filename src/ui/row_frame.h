// The filled frame of a list row that assistive tools may hear as not enabled while the controls
// inside it stay usable (a heading's pill): its accessible face is the one of ControlFace, and a
// row that takes a press is also heard as selectable.
#pragma once

#include "ui/control_face.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace corvale::ui {

// The base is named in full: the QML type registrar of Qt 6.4 does not look names up in namespaces.
class RowFrame : public corvale::ui::ControlFace {
    Q_OBJECT
    QML_ELEMENT
    // The fill, drawn over the whole frame; transparent draws nothing.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit RowFrame(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    bool heardSelectable() const override { return pressable(); }

Q_SIGNALS:
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::transparent;
};

} // namespace corvale::ui
