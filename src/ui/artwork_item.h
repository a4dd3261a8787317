// A picture painted with rounded corners, so cover art is clipped to its frame on every scene
// graph backend (the software renderer has no shader effects to mask with).
#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQuickImageResponse;

namespace corvale::ui {

class ArtworkPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The picture: an image:// URL of one of the engine's image providers, or a file or qrc URL.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // Corner radius of the clip, in logical pixels.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // True: fill the item and crop; false: show the whole picture inside the item.
    Q_PROPERTY(bool cover READ cover WRITE setCover NOTIFY coverChanged)
    // The picture's natural size in pixels; empty while there is none or it has not arrived.
    Q_PROPERTY(QSize naturalSize READ naturalSize NOTIFY naturalSizeChanged)

public:
    explicit ArtworkPicture(QQuickItem *parent = nullptr);
    ~ArtworkPicture() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool cover() const { return m_cover; }
    void setCover(bool cover);
    QSize naturalSize() const { return m_image.size(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();
    void coverChanged();
    void naturalSizeChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void setImage(const QImage &image);
    void dropResponse();

    QUrl m_source;
    qreal m_radius = 12;
    bool m_cover = true;
    QImage m_image;
    QPointer<QQuickImageResponse> m_response;
};

} // namespace corvale::ui
