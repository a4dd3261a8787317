// The window's "art" image provider: serves the pictures registered in corvale::ArtworkPictures
// as image://art/<key> URLs, off the GUI thread.
#pragma once

#include <QQuickAsyncImageProvider>

#include <memory>

class QQmlEngine;

namespace corvale {
class ArtworkPictures;
}

namespace corvale::ui {

class ArtworkImageProvider : public QQuickAsyncImageProvider {
public:
    explicit ArtworkImageProvider(std::shared_ptr<corvale::ArtworkPictures> pictures);
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    std::shared_ptr<corvale::ArtworkPictures> m_pictures;
};

// Installs the provider under "art" on the engine (which takes ownership of the provider; the
// pictures are shared with the core that registers them).
void registerArtworkProvider(QQmlEngine &engine, std::shared_ptr<corvale::ArtworkPictures> pictures);

} // namespace corvale::ui
