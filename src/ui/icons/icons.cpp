#include "ui/icons/icons.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace corvale::ui {

namespace {

const QHash<QString, int> &glyphIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> built;
        const auto &table = glyphTable();
        for (int i = 0; i < table.size(); ++i)
            built.insert(table.at(i).name, i);
        return built;
    }();
    return index;
}

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/Corvale/icons/") + name + QStringLiteral(".svg");
}

} // namespace

QString glyphUrl(const QString &name)
{
    if (!glyphIndex().contains(name))
        return {};
    return QStringLiteral("image://icon/") + name;
}

QString glyphNameForKind(int kind)
{
    constexpr int fallback = 0;
    if (kind < 0 || kind >= 255)
        return {};
    for (const auto &entry : glyphTable()) {
        if (entry.kind == kind)
            return entry.name;
    }
    return kind == fallback ? QString() : glyphNameForKind(fallback);
}

IconProvider::IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    const QString name = mark < 0 ? id : id.left(mark);
    QColor tint(Qt::black);
    if (mark >= 0) {
        const QUrlQuery query(id.mid(mark + 1));
        const QString text = query.queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded);
        if (QColor::isValidColorName(text))
            tint = QColor::fromString(text);
    }

    QSize target(24, 24);
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        target = requestedSize;
    else if (requestedSize.width() > 0)
        target = QSize(requestedSize.width(), requestedSize.width());
    else if (requestedSize.height() > 0)
        target = QSize(requestedSize.height(), requestedSize.height());

    // Icons are small; a runaway size must not allocate a huge picture.
    constexpr int largest = 1024;
    target = target.boundedTo(QSize(largest, largest));

    if (!glyphIndex().contains(name)) {
        if (size)
            *size = QSize();
        return {};
    }
    // A renderer per request: the provider is called from image loading threads too.
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid()) {
        if (size)
            *size = QSize();
        return {};
    }

    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawings are square; keep them square inside a non-square request.
        const qreal side = qMin(target.width(), target.height());
        const QRectF box((target.width() - side) / 2.0, (target.height() - side) / 2.0, side, side);
        renderer.render(&painter, box);
        // Keep the drawing's coverage and paint it in the tint (straight alpha of the tint applies).
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    if (size)
        *size = target;
    return image;
}

void registerIconProvider(QQmlEngine &engine)
{
    engine.addImageProvider(QStringLiteral("icon"), new IconProvider);
}

QImage windowIconImage()
{
    constexpr int side = 256;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF square(16, 16, side - 32, side - 32);
    QLinearGradient gradient(square.topLeft(), square.bottomRight());
    gradient.setColorAt(0, QColor(0x82, 0xD4, 0xFA));
    gradient.setColorAt(1, QColor(0x22, 0x6D, 0xEB));
    QPainterPath outline;
    outline.addRoundedRect(square, 52, 52);
    painter.fillPath(outline, gradient);

    // Seven bars of a level meter, centred on the square's middle line.
    constexpr qreal heights[] = {48, 92, 132, 72, 112, 60, 36};
    constexpr qreal barWidth = 14;
    constexpr qreal spacing = 12;
    constexpr int bars = 7;
    const qreal total = bars * barWidth + (bars - 1) * spacing;
    qreal x = square.center().x() - total / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (const qreal height : heights) {
        painter.drawRoundedRect(QRectF(x, square.center().y() - height / 2, barWidth, height), barWidth / 2,
                                barWidth / 2);
        x += barWidth + spacing;
    }
    painter.end();
    return image;
}

QIcon windowIcon()
{
    return QIcon(QPixmap::fromImage(windowIconImage()));
}

} // namespace corvale::ui
