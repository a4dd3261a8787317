// Decoding and shrinking a 3000 x 1500 cover through the artwork pipeline (decode at the size
// class, RGBA conversion, tint and memory cache insert) beside a bare QImage load and smooth
// scale of the same bytes, in the same run. Goal: the pipeline at most 1.2 times the bare work.
#include "corvale/artwork/artwork_image.h"
#include "corvale/artwork/artwork_memory.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {

// Draws one synthetic cover, encodes it as JPEG and as PNG, and times the same bytes through a
// plain QImage load and scale and through the artwork decoder, printing a ratio for each case. The
// random generator has a fixed seed, so both formats start from the same picture and one run can
// be set beside another. The timed closures add to a shared sum, which shows at the end whether
// anything was decoded.
QByteArray sampleCover(const char *format)
{
    // Gradients, shapes and noise, so the encoder has real work and the bytes look like a photo.
    QImage image(3000, 1500, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 3000, 1500);
    gradient.setColorAt(0, QColor(120, 60, 30));
    gradient.setColorAt(1, QColor(20, 80, 160));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(42);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate()));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(3000), random.bounded(1500)), random.bounded(10, 160),
                            random.bounded(10, 160));
    }
    // The painter has to let go of the image before its pixels are written directly through
    // scanLine().
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The noise runs from -8 to 7. A channel at 252 with n = 7 would reach 259 and is held
            // at 255; unbounded, qRgb() would keep only the low eight bits and give 3.
            const int n = int(random.bounded(16)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

double millisecondsPerRun(int runs, const std::function<void()> &work)
{
    work(); // warm up: plugins loaded, caches filled
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        work();
    // A mean, not a median: 250 ms over 10 runs gives 25. The warm-up lies outside the clock.
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

void compare(const char *label, const QByteArray &bytes, quint32 edge, int runs)
{
    corvale::ArtworkMemory memory;
    int sink = 0;
    const double bare = millisecondsPerRun(runs, [&] {
        QImage image = QImage::fromData(bytes);
        image = image.scaled(int(edge), int(edge), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        sink += image.width();
    });
    int serial = 0;
    const double pipeline = millisecondsPerRun(runs, [&] {
        const auto cover = corvale::decodeArtwork(bytes, edge);
        if (cover) {
            // The serial gives each run a link of its own, so no insert meets the entry of an
            // earlier run.
            memory.insert(QStringLiteral("http://covers.example/%1").arg(serial++), edge, *cover);
            sink += cover->width();
        }
    });
    const double decodeOnly = millisecondsPerRun(runs, [&] {
        const auto cover = corvale::decodeArtwork(bytes, edge);
        sink += cover ? cover->width() : 0;
    });
    const double bareAgain = millisecondsPerRun(runs, [&] {
        QImage image = QImage::fromData(bytes);
        image = image.scaled(int(edge), int(edge), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        sink += image.width();
    });
    // The quicker of the two bare timings is the divisor, so a disturbance in one of them cannot
    // flatter the pipeline: 44 ms against 50 and 40 gives 1.10, not 0.88.
    std::printf("%-16s edge %4u  bare load+scale %7.2f ms (again %7.2f)   pipeline %7.2f ms (decode alone %7.2f)   "
                "ratio %.2f (goal <= 1.20)\n",
                label, edge, bare, bareAgain, pipeline, decodeOnly, pipeline / std::min(bare, bareAgain));
    if (sink == 0)
        std::printf("(nothing decoded)\n");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // atoi() gives 0 for text that is no number; raised to 1, it keeps the division by the run
    // count valid.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
#ifndef __OPTIMIZE__
    std::printf("note: this build is not optimised; configure with -DCMAKE_BUILD_TYPE=Release for figures\n");
#endif
    const QByteArray jpeg = sampleCover("JPEG");
    const QByteArray png = sampleCover("PNG");
    std::printf("3000 x 1500 cover: JPEG %lld bytes, PNG %lld bytes; %d runs each\n", qlonglong(jpeg.size()),
                qlonglong(png.size()), runs);
    compare("JPEG 3000x1500", jpeg, corvale::artEdgeLarge, runs);
    compare("JPEG 3000x1500", jpeg, corvale::artEdgeThumb, runs);
    compare("PNG 3000x1500", png, corvale::artEdgeLarge, runs);
    return 0;
}
