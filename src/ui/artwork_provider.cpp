#include "ui/artwork_provider.h"

#include "corvale/artwork/artwork_pictures.h"

#include <QFutureWatcher>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

namespace corvale::ui {

namespace {

struct Outcome {
    QImage image;
    QString error;
};

// An unknown key is an error; a requested size shrinks the picture (never enlarges it), keeping
// its proportions.
Outcome preparePicture(const std::shared_ptr<corvale::ArtworkPictures> &pictures, const QString &id, QSize wanted)
{
    const auto picture = pictures->picture(id);
    if (!picture)
        return {QImage(), QStringLiteral("no such picture")};
    QImage image = *picture;
    if (wanted.width() <= 0 && wanted.height() > 0)
        wanted.setWidth(image.width());
    if (wanted.height() <= 0 && wanted.width() > 0)
        wanted.setHeight(image.height());
    if (wanted.isValid() && (wanted.width() < image.width() || wanted.height() < image.height()))
        image = image.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return {image, QString()};
}

// The work runs on the thread pool with copies of what it needs; the watcher, a child of the
// response, goes away with it, so a response dropped early is never touched again.
class ArtworkResponse : public QQuickImageResponse {
public:
    ArtworkResponse(std::shared_ptr<corvale::ArtworkPictures> pictures, const QString &id, const QSize &requestedSize)
    {
        auto *watcher = new QFutureWatcher<Outcome>(this);
        connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher] {
            const Outcome outcome = watcher->result();
            m_image = outcome.image;
            m_error = outcome.error;
            Q_EMIT finished();
        });
        watcher->setFuture(QtConcurrent::run(preparePicture, std::move(pictures), id, requestedSize));
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

private:
    QImage m_image;
    QString m_error;
};

} // namespace

ArtworkImageProvider::ArtworkImageProvider(std::shared_ptr<corvale::ArtworkPictures> pictures)
    : m_pictures(std::move(pictures))
{}

QQuickImageResponse *ArtworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    return new ArtworkResponse(m_pictures, id, requestedSize);
}

void registerArtworkProvider(QQmlEngine &engine, std::shared_ptr<corvale::ArtworkPictures> pictures)
{
    engine.addImageProvider(corvale::ArtworkPictures::providerId(), new ArtworkImageProvider(std::move(pictures)));
}

} // namespace corvale::ui
