// Decoded covers: what a cover is, how downloaded bytes become one at a size class, its tint
// colour and the blurred backdrop of the now-playing view.
#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QImage>
#include <QString>

#include <array>
#include <optional>

namespace corvale {

// Size classes: the largest width and height a view asks for.
inline constexpr quint32 artEdgeLarge = 720; // now playing, a screen's info panel
inline constexpr quint32 artEdgeMedium = 232; // browse tiles
inline constexpr quint32 artEdgeThumb = 80; // other browse rows, players, menus, queue rows

// A decoded cover is a QImage in QImage::Format_RGBA8888: bytes R, G, B, A, straight alpha.
// It is implicitly shared, so the caches and the views hold the same pixels without copies.
using ArtworkImage = QImage;

// One cover at one size class.
struct ArtworkKey {
    QString link;
    quint32 edge = 0;
    friend bool operator==(const ArtworkKey &, const ArtworkKey &) = default;
};

inline size_t qHash(const ArtworkKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.link, key.edge);
}

// The colour that the window frame takes from a cover: R, G, B.
using ArtTint = std::array<quint8, 3>;

// Decodes PNG, JPEG, WebP or GIF (its first frame) within 8192 x 8192 pixels and 128 MiB, and
// shrinks it to fit `edge` by area averaging; nothing is enlarged. Logs its own failures.
// Safe on any thread.
std::optional<ArtworkImage> decodeArtwork(const QByteArray &bytes, quint32 edge);

// The size a width x height picture gets at `edge` (each side rounded, at least 1).
QSize artworkFitSize(QSize size, quint32 edge);

// The tint of a cover: the average of its colourful pixels scaled so that its largest channel is
// 190; none when fewer than 64 pixels are colourful.
std::optional<ArtTint> artworkTint(const QImage &cover);

// The 144 x 144 backdrop of the now-playing view: the cover squeezed to a square and blurred
// (Gaussian, sigma 20). Null for a null cover.
QImage nowPlayingBackdrop(const QImage &cover);

} // namespace corvale
