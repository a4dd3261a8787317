/*
 * Fills an item with one rectangle node, which the next paint makes, refreshes or drops after a
 * colour or size change.
 */
#include "ui/row_frame.h"

#include <QQuickWindow>
#include <QSGRectangleNode>

namespace corvale::ui {

RowFrame::RowFrame(QQuickItem *parent) : ControlFace(parent)
{
    // Without this flag Qt Quick never calls updatePaintNode.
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

QSGNode *RowFrame::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_color.alpha() == 0 || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    // The cast holds because this method returns no other kind of node.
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
    // A move alone needs no repaint, since the node's rectangle is in the item's own coordinates.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

} // namespace corvale::ui
