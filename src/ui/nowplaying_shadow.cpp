#include "ui/nowplaying_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace corvale::ui {

namespace {

// Widths of three box filters whose succession approximates a Gaussian of standard deviation
// sigma (each an odd number of pixels).
std::array<int, 3> boxWidths(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const qreal wanted =
        (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) / (-4.0 * lower - 4.0);
    const int useLower = int(std::round(wanted));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[std::size_t(i)] = i < useLower ? lower : upper;
    return widths;
}

// One box-blur pass over `count` values `stride` apart, from `in` to `out`; the values beyond
// the ends count as 0 (the picture is transparent outside).
void boxLine(const float *in, float *out, int count, int stride, int radius)
{
    const float scale = 1.0f / float(2 * radius + 1);
    float sum = 0;
    for (int i = 0; i <= std::min(radius, count - 1); ++i)
        sum += in[i * stride];
    for (int i = 0; i < count; ++i) {
        out[i * stride] = sum * scale;
        const int enter = i + radius + 1;
        const int leave = i - radius;
        if (enter < count)
            sum += in[enter * stride];
        if (leave >= 0)
            sum -= in[leave * stride];
    }
}

} // namespace

void blurAlpha(QImage &image, qreal sigma)
{
    if (image.isNull() || sigma <= 0)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    std::vector<float> a(std::size_t(width) * std::size_t(height));
    std::vector<float> b(a.size());
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            a[std::size_t(y) * std::size_t(width) + std::size_t(x)] = float(qAlpha(line[x]));
    }
    for (int box : boxWidths(sigma)) {
        const int radius = (box - 1) / 2;
        for (int y = 0; y < height; ++y)
            boxLine(a.data() + std::size_t(y) * std::size_t(width), b.data() + std::size_t(y) * std::size_t(width),
                    width, 1, radius);
        for (int x = 0; x < width; ++x)
            boxLine(b.data() + x, a.data() + x, height, width, radius);
    }
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha =
                std::clamp(int(std::lround(a[std::size_t(y) * std::size_t(width) + std::size_t(x)])), 0, 255);
            line[x] = qRgba(0, 0, 0, alpha);
        }
    }
}

NowPlayingShadow::NowPlayingShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NowPlayingShadow::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    m_stale = true;
    Q_EMIT radiusChanged();
    update();
}

void NowPlayingShadow::setBlur(qreal blur)
{
    blur = std::max<qreal>(0, blur);
    if (qFuzzyCompare(blur, m_blur))
        return;
    m_blur = blur;
    m_stale = true;
    Q_EMIT blurChanged();
    update();
}

void NowPlayingShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_stale = true;
    Q_EMIT colorChanged();
    update();
}

qreal NowPlayingShadow::margin() const
{
    return std::ceil(1.5 * m_blur);
}

QImage NowPlayingShadow::render(const QSize &pixels, qreal scale) const
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const qreal inset = margin() * scale;
    const QRectF shape(inset, inset, (width() - 2 * margin()) * scale, (height() - 2 * margin()) * scale);
    if (shape.width() <= 0 || shape.height() <= 0)
        return image;
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const qreal r = std::min({m_radius * scale, shape.width() / 2, shape.height() / 2});
        painter.drawRoundedRect(shape, r, r);
    }
    blurAlpha(image, m_blur * scale / 2);
    // Colour the blurred mask: each pixel takes the shadow colour at the mask's share of its alpha.
    const qreal red = m_color.redF(), green = m_color.greenF(), blue = m_color.blueF(), alpha = m_color.alphaF();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const qreal a = alpha * qAlpha(line[x]) / 255.0;
            line[x] = qRgba(int(std::lround(red * a * 255)), int(std::lround(green * a * 255)),
                            int(std::lround(blue * a * 255)), int(std::lround(a * 255)));
        }
    }
    return image;
}

void NowPlayingShadow::paint(QPainter *painter)
{
    const qreal deviceScale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A wide blur leaves no detail that full resolution would keep: make it at half the pixels
    // (a quarter of the work, which matters while the window is being resized) and let the
    // smooth scaling on drawing fill in.
    const qreal scale = m_blur * deviceScale >= 8 ? deviceScale / 2 : deviceScale;
    const QSize pixels(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    if (pixels.isEmpty())
        return;
    if (m_stale || pixels != m_pictureSize || !qFuzzyCompare(scale, m_pictureScale)) {
        m_picture = render(pixels, scale);
        m_pictureSize = pixels;
        m_pictureScale = scale;
        m_stale = false;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Pixel for pixel at the scale it was made with; the rounding up of its size only adds a
    // fraction of a pixel of faded-out edge.
    painter->drawImage(QRectF(0, 0, pixels.width() / scale, pixels.height() / scale), m_picture);
}

NowPlayingGlow::NowPlayingGlow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NowPlayingGlow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void NowPlayingGlow::paint(QPainter *painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    const QPointF centre(width() / 2, height() / 2);
    QRadialGradient gradient(centre, std::hypot(width(), height()) / 2);
    QColor stop = m_color;
    stop.setAlphaF(0.30f);
    gradient.setColorAt(0.0, stop);
    stop.setAlphaF(0.09f);
    gradient.setColorAt(0.40, stop);
    stop.setAlphaF(0.0f);
    gradient.setColorAt(0.68, stop);
    gradient.setColorAt(1.0, stop);
    painter->fillRect(QRectF(0, 0, width(), height()), gradient);
}

} // namespace corvale::ui
