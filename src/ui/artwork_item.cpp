/*
 * Loads one picture from a URL, keeps it as a QImage and paints it scaled and clipped to rounded
 * corners. A change of source, once the component is complete, goes to load(), which either gets
 * the image at once or holds a pending response whose finished signal delivers it later. Both ways
 * end in setImage(), which stores the image, updates the implicit size and schedules a repaint.
 * Radius and fit matter only while painting, so changing them never reloads anything.
 */
#include "ui/artwork_item.h"

#include "log/log.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQmlFile>
#include <QQuickImageProvider>
#include <QQuickTextureFactory>

namespace corvale::ui {

ArtworkPicture::ArtworkPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

ArtworkPicture::~ArtworkPicture()
{
    // The item deletes the responses it requested, so one still pending must be cancelled and
    // released here.
    dropResponse();
}

void ArtworkPicture::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // While QML is still setting the initial properties nothing loads; componentComplete() then
    // does it once with the final source.
    if (isComponentComplete())
        load();
}

void ArtworkPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void ArtworkPicture::setCover(bool cover)
{
    if (cover == m_cover)
        return;
    m_cover = cover;
    Q_EMIT coverChanged();
    update();
}

void ArtworkPicture::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void ArtworkPicture::dropResponse()
{
    if (m_response) {
        // Disconnecting comes before cancel(), so a finished signal sent during or after
        // cancelling cannot reach this item. Deletion is deferred because the response may still
        // have events or signals in progress.
        QObject::disconnect(m_response, nullptr, this, nullptr);
        m_response->cancel();
        m_response->deleteLater();
        m_response = nullptr;
    }
}

void ArtworkPicture::load()
{
    // The earlier request goes first on every path, so a slow old response can never replace the
    // picture of a newer source.
    dropResponse();
    if (m_source.isEmpty()) {
        setImage({});
        return;
    }

    if (m_source.scheme() == QLatin1String("image")) {
        // Without a QML engine there is no provider to ask, and the case ends like an unknown
        // provider: a warning and an empty picture.
        QQmlEngine *engine = qmlEngine(this);
        // An asynchronous provider is no QQuickImageProvider: look at the base and cast per kind.
        QQmlImageProviderBase *base = engine ? engine->imageProvider(m_source.host()) : nullptr;
        auto *provider = dynamic_cast<QQuickImageProvider *>(base);
        if (!base) {
            CLOG_WARN("corvale_gui::artwork", QStringLiteral("no image provider for a picture"),
                      {"provider", m_source.host()});
            setImage({});
            return;
        }
        // The id is what follows "image://<provider>/", query included, as Qt Quick passes it.
        const QString id = m_source.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        // Providers report the original size here, but it goes unused: setImage() takes the size
        // from the image itself. The invalid QSize() passed along requests no particular size, as
        // scaling is left to paint().
        QSize size;
        // The synchronous cases below call through provider unchecked, so a null one may pass only
        // for the asynchronous kind.
        if (!provider && base->imageType() != QQmlImageProviderBase::ImageResponse) {
            setImage({});
            return;
        }
        switch (base->imageType()) {
        case QQmlImageProviderBase::Image:
            setImage(provider->requestImage(id, &size, QSize()));
            return;
        case QQmlImageProviderBase::Pixmap:
            setImage(provider->requestPixmap(id, &size, QSize()).toImage());
            return;
        case QQmlImageProviderBase::Texture: {
            QQuickTextureFactory *factory = provider->requestTexture(id, &size, QSize());
            setImage(factory ? factory->image() : QImage());
            // The caller owns the factory, and it can go once its image has been handed over.
            delete factory;
            return;
        }
        case QQmlImageProviderBase::ImageResponse: {
            auto *async = dynamic_cast<QQuickAsyncImageProvider *>(base);
            QQuickImageResponse *response = async ? async->requestImageResponse(id, QSize()) : nullptr;
            if (!response) {
                setImage({});
                return;
            }
            // Keep the old picture until the new one has arrived, as an Image does.
            m_response = response;
            connect(response, &QQuickImageResponse::finished, this, [this, response] {
                if (response != m_response)
                    return;
                QQuickTextureFactory *factory =
                    response->errorString().isEmpty() ? response->textureFactory() : nullptr;
                // An error or a missing factory gives a null image, which clears the old picture.
                setImage(factory ? factory->image() : QImage());
                delete factory;
                m_response = nullptr;
                response->deleteLater();
            });
            return;
        }
        default:
            setImage({});
            return;
        }
    }

    // Local pictures only: remote addresses reach the window through the artwork provider.
    const QString path = QQmlFile::urlToLocalFileOrQrc(m_source);
    // A URL that is neither a local file nor a resource gives an empty path and so clears the
    // picture.
    if (path.isEmpty()) {
        setImage({});
        return;
    }
    // The file is read and decoded right here, before load() returns; one that cannot be read
    // gives a null image.
    setImage(QImage(path));
}

void ArtworkPicture::setImage(const QImage &image)
{
    const QSize before = m_image.size();
    m_image = image;
    // A new picture of the same size changes no layout and emits nothing, yet still needs the
    // repaint below. A null image counts as 0 by 0, so clearing a picture resets the implicit
    // size.
    if (m_image.size() != before) {
        setImplicitSize(m_image.width(), m_image.height());
        Q_EMIT naturalSizeChanged();
    }
    update();
}

void ArtworkPicture::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF frame(0, 0, width(), height());
    const QSizeF natural = m_image.size();
    // A 200x100 picture in a 100x100 item becomes 200x100 when covering, placed at x = -50 so that
    // both sides are cropped equally; otherwise it becomes 100x50, placed at y = 25.
    const QSizeF fitted = natural.scaled(frame.size(), m_cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target((frame.width() - fitted.width()) / 2, (frame.height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The radius stops at half the shorter side: 12 on an item 16 wide becomes 8, and a negative
    // radius becomes 0.
    const qreal r = qBound<qreal>(0, m_radius, qMin(frame.width(), frame.height()) / 2);
    clip.addRoundedRect(frame, r, r);
    painter->setClipPath(clip);
    painter->drawImage(target, m_image);
}

} // namespace corvale::ui
