/*
 * Decodes cover art into RGBA8888 pictures that fit a given edge, and derives a tint colour and a
 * blurred square from a cover. Decoding applies the fit rule twice: first to choose a cheap
 * reduced JPEG decode, then to the pixels that came out. The tint and the backdrop accept other
 * pixel formats and convert them first, because their loops step four bytes per pixel. Unusable
 * input yields an empty optional or a null image, and decoding failures also leave a debug log
 * line.
 */
#include "corvale/artwork/artwork_image.h"

#include "log/log.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvale {

namespace {

constexpr std::string_view logTarget = "corvale_gui::artwork";
// The two limits catch different pictures. One of 20000 x 100 pixels needs only about 8 MB but
// breaks the side limit, while 8192 x 8192 at four bytes a pixel keeps to it and needs 256 MiB,
// twice the allocation limit.
constexpr int decodeSideLimit = 8192;
constexpr int decodeAllocationMiB = 128;

QString readerErrorText(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("the image format is not supported");
    case QImageReader::InvalidDataError:
        return QStringLiteral("the image data is invalid");
    case QImageReader::DeviceError:
        return QStringLiteral("the image could not be read");
    default:
        return QStringLiteral("the image could not be decoded");
    }
}

// A separable Gaussian pass over RGBA8888 rows (horizontal) or columns (vertical), edges clamped.
void blurPass(const QImage &from, QImage &to, const std::vector<float> &kernel, bool horizontal)
{
    const int w = from.width();
    const int h = from.height();
    // The kernel must have an odd number of taps that sum to 1, and both images the same size.
    // They must not share pixels, or later taps would read values already blurred.
    const int radius = int(kernel.size() / 2);
    for (int y = 0; y < h; ++y) {
        uchar *out = to.scanLine(y);
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                // Taps beyond the border repeat the edge pixel, so the weights still sum to 1
                // there and the edges do not darken.
                const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                const uchar *px = from.constScanLine(sy) + sx * 4;
                const int tap = k + radius;
                const float weight = kernel[size_t(tap)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += px[c] * weight;
            }
            // Rounding instead of truncating keeps the two passes from darkening the picture step
            // by step.
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = uchar(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    }
}

} // namespace

// Shrinks to fit a square of the given edge, keeps the proportions and never enlarges: 1600 x 1200
// with edge 500 has ratio 0.3125 and gives 500 x 375. Neither side may be negative, as the
// unsigned casts would make it huge.
QSize artworkFitSize(QSize size, quint32 edge)
{
    const quint32 w = quint32(size.width());
    const quint32 h = quint32(size.height());
    if (w <= edge && h <= edge)
        return size;
    const double ratio = std::min(double(edge) / double(w), double(edge) / double(h));
    // A very thin picture would round to nothing: 4000 x 2 with edge 500 gives a height of 0.25,
    // which is raised to 1.
    const int nw = std::max(1, int(std::lround(double(w) * ratio)));
    const int nh = std::max(1, int(std::lround(double(h) * ratio)));
    return QSize(nw, nh);
}

std::optional<ArtworkImage> decodeArtwork(const QByteArray &bytes, quint32 edge)
{
    QByteArray data = bytes; // shares the buffer; QBuffer needs a non-const one
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(decodeAllocationMiB);
    if (reader.format().isEmpty()) {
        CLOG_DEBUG(logTarget, QStringLiteral("unrecognizable artwork: %1").arg(readerErrorText(reader.error())));
        return std::nullopt;
    }
    // The size comes from the reader before any pixels are decoded, so an oversized picture is
    // refused cheaply. It is invalid when the format handler cannot tell.
    const QSize natural = reader.size();
    if (natural.isValid() && (natural.width() > decodeSideLimit || natural.height() > decodeSideLimit)) {
        CLOG_DEBUG(logTarget,
                   QStringLiteral("undecodable artwork: %1 x %2 pixels is too large")
                       .arg(natural.width())
                       .arg(natural.height()));
        return std::nullopt;
    }
    // A JPEG decoder shrinks by 1/2, 1/4 or 1/8 while decoding, which saves most of the work on
    // large covers. Ask for exactly such a size, never below the final one, so the decoder's own
    // (slow) resampling stays out of it; the area-averaging shrink below does the rest.
    if (natural.isValid() && reader.format() == "jpeg" && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize fit = artworkFitSize(natural, edge);
        // The strongest reduction is tried first. For 3000 x 3000 and edge 500, 1/8 gives 375,
        // which is too small, and 1/4 gives 750, which is taken. If none is large enough, the
        // picture is decoded in full.
        for (int denominator : {8, 4, 2}) {
            const QSize reduced((natural.width() + denominator - 1) / denominator,
                                (natural.height() + denominator - 1) / denominator);
            if (reduced.width() >= fit.width() && reduced.height() >= fit.height()) {
                reader.setScaledSize(reduced);
                break;
            }
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        CLOG_DEBUG(logTarget, QStringLiteral("undecodable artwork: %1").arg(readerErrorText(reader.error())));
        return std::nullopt;
    }
    // Repeats the side check on the real pixels, for pictures whose size was not known beforehand.
    if (image.width() > decodeSideLimit || image.height() > decodeSideLimit) {
        CLOG_DEBUG(
            logTarget,
            QStringLiteral("undecodable artwork: %1 x %2 pixels is too large").arg(image.width()).arg(image.height()));
        return std::nullopt;
    }
    // A colour-map picture (a 1-bit PNG) is made RGBA before it is shrunk: Qt shrinks it by some
    // factors in its own format, with a black-and-white map of its own in place of the file's.
    // Others are shrunk first, which leaves fewer pixels to convert.
    if (image.colorCount() > 0 || image.depth() < 8)
        image.convertTo(QImage::Format_RGBA8888);
    // Computed afresh, since a reduced JPEG is no longer at its natural size: the 750 x 750 above
    // becomes 500 x 500 here.
    const QSize fit = artworkFitSize(image.size(), edge);
    if (fit != image.size())
        image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGBA8888);
}

std::optional<ArtTint> artworkTint(const QImage &cover)
{
    if (cover.isNull())
        return std::nullopt;
    const QImage image =
        cover.format() == QImage::Format_RGBA8888 ? cover : cover.convertToFormat(QImage::Format_RGBA8888);
    quint64 sums[3] = {0, 0, 0};
    quint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *px = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, px += 4) {
            const int hi = std::max({px[0], px[1], px[2]});
            const int lo = std::min({px[0], px[1], px[2]});
            // Only clearly coloured pixels count; near-black, near-white and greyish ones would
            // dull the average. (200, 60, 40) passes, while (120, 110, 100) has a spread of only
            // 20 and is skipped. Alpha plays no part.
            if (hi >= 40 && lo <= 232 && hi - lo >= 28) {
                sums[0] += px[0];
                sums[1] += px[1];
                sums[2] += px[2];
                ++count;
            }
        }
    }
    // Too few coloured pixels give no tint; this also keeps count from being zero in the divisions
    // below.
    if (count < 64)
        return std::nullopt;
    const quint64 avg[3] = {sums[0] / count, sums[1] / count, sums[2] / count};
    // Brings the strongest channel to 190 and keeps the ratios between the channels: an average of
    // (95, 50, 20) is doubled to (190, 100, 40).
    const float scale = 190.0f / float(std::max<quint64>({avg[0], avg[1], avg[2], 1}));
    ArtTint tint;
    for (int c = 0; c < 3; ++c)
        tint[size_t(c)] = quint8(std::clamp(float(avg[c]) * scale, 0.0f, 255.0f));
    return tint;
}

QImage nowPlayingBackdrop(const QImage &cover)
{
    if (cover.isNull())
        return {};
    constexpr int side = 144;
    constexpr float sigma = 20.0f;
    // The cover is stretched to the square whatever its proportions, and the small fixed size
    // bounds the cost of the blur.
    const QImage square = cover.convertToFormat(QImage::Format_RGBA8888)
                              .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Three sigmas hold nearly all of the curve's weight: the radius is 60 and the kernel has 121
    // taps.
    const int radius = int(std::ceil(sigma * 3));
    std::vector<float> kernel(size_t(radius * 2 + 1));
    float total = 0;
    for (int k = -radius; k <= radius; ++k) {
        const float v = std::exp(-float(k * k) / (2 * sigma * sigma));
        const int tap = k + radius;
        kernel[size_t(tap)] = v;
        total += v;
    }
    // Scaled to sum to 1, so that an evenly coloured area keeps its brightness.
    for (float &v : kernel)
        v /= total;
    QImage across(square.size(), QImage::Format_RGBA8888);
    QImage result(square.size(), QImage::Format_RGBA8888);
    // A Gaussian splits into a horizontal and a vertical pass, which takes 2 x 121 taps per pixel
    // instead of 121 x 121. The second pass must read the output of the first.
    blurPass(square, across, kernel, true);
    blurPass(across, result, kernel, false);
    return result;
}

} // namespace corvale
