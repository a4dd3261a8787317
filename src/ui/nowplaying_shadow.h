// The soft light effects behind the now-playing cover, painted with QPainter so that they draw
// the same on every scene graph backend, the software renderer included (no shader effects).
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace corvale::ui {

// Blurs the alpha channel of a premultiplied ARGB image in place with three box-blur passes in
// each direction, which together come close to a Gaussian of standard deviation `sigma` pixels.
void blurAlpha(QImage &image, qreal sigma);

// A drop shadow of a rounded square: the shape is blurred once into a picture whenever its size,
// corner radius, blur or colour changes, and that picture is drawn on every frame after.
// The item is larger than the shape by `margin` on each side, so the blur has room to fade out;
// place it at (-margin, -margin) from the shape (plus any shadow offset) and make it
// shape + 2 * margin in size.
class NowPlayingShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Corner radius of the shape, in logical pixels.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Blur length as a style sheet states it: the shadow's edge fades over about this many pixels
    // (a Gaussian of half this standard deviation).
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY blurChanged)
    // Colour of the shadow at its densest, alpha included.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The room around the shape that the fade needs: 1.5 times the blur, in whole pixels.
    Q_PROPERTY(qreal margin READ margin NOTIFY blurChanged)

public:
    explicit NowPlayingShadow(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal margin() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void radiusChanged();
    void blurChanged();
    void colorChanged();

private:
    QImage render(const QSize &pixels, qreal scale) const;

    qreal m_radius = 16;
    qreal m_blur = 34;
    QColor m_color = QColor(0, 0, 0, 0xA6);
    QImage m_picture;
    QSize m_pictureSize;
    qreal m_pictureScale = 0;
    bool m_stale = true;
};

// A round glow: a circular radial gradient centred in the item, reaching the item's corners, in
// `color` with the alpha 0.30 at the centre, 0.09 at 40 % and none from 68 % outwards (so it has
// faded out before it meets the item's sides, and no edge shows).
class NowPlayingGlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The glow's colour; its own alpha is replaced by the gradient's.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit NowPlayingGlow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();

private:
    QColor m_color = QColor(0, 0, 0, 0);
};

} // namespace corvale::ui
