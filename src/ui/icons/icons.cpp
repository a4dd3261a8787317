#include "ui/icons/icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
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

QIcon windowIcon()
{
    // A picture that cannot be read leaves the window without an icon.
    const QImage picture(QStringLiteral(":/Corvale/icons/window-icon.png"));
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

} // namespace corvale::ui
