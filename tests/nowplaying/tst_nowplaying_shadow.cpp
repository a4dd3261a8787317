// The blur behind the now-playing cover's shadow: it spreads a shape without losing or gaining
// ink, evenly on every side, and fades out within the room the shadow item leaves for it.
#include "ui/nowplaying_shadow.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// A transparent picture with an opaque square of `inner` pixels in its middle.
QImage squareIn(int side, int inner)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int at = (side - inner) / 2;
    painter.fillRect(at, at, inner, inner, Qt::black);
    return image;
}

double alphaSum(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

class TestShadowBlur : public QObject {
    Q_OBJECT

private slots:
    void spreadsEvenlyAndKeepsItsInk_data()
    {
        QTest::addColumn<qreal>("sigma");
        QTest::newRow("narrow") << qreal(2);
        QTest::newRow("the shadow's") << qreal(17);
        QTest::newRow("fractional") << qreal(6.5);
    }

    void spreadsEvenlyAndKeepsItsInk()
    {
        QFETCH(qreal, sigma);
        const int inner = 40;
        // Room for the fade as the shadow item leaves it: 1.5 blur lengths, a blur being 2 sigma.
        const int room = int(std::ceil(3 * sigma));
        const int side = inner + 2 * room + 20;
        QImage image = squareIn(side, inner);
        const double before = alphaSum(image);
        corvale::ui::blurAlpha(image, sigma);
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);

        QVERIFY2(std::abs(alphaSum(image) - before) / before < 0.01, "the blur neither loses nor adds ink");
        const int mid = side / 2;
        const int edge = (side - inner) / 2;
        // Mirror images on every side.
        for (int d : {0, 3, int(sigma), room}) {
            const int left = qAlpha(image.pixel(edge - 1 - d, mid));
            const int right = qAlpha(image.pixel(side - edge + d, mid));
            const int top = qAlpha(image.pixel(mid, edge - 1 - d));
            const int bottom = qAlpha(image.pixel(mid, side - edge + d));
            QVERIFY2(std::abs(left - right) <= 2 && std::abs(top - bottom) <= 2 && std::abs(left - top) <= 2,
                     qPrintable(QStringLiteral("%1 %2 %3 %4 at %5").arg(left).arg(right).arg(top).arg(bottom).arg(d)));
        }
        // Soft across the edge, gone at the end of the room.
        const int atEdge = qAlpha(image.pixel(edge, mid));
        QVERIFY2(atEdge > 60 && atEdge < 200, qPrintable(QString::number(atEdge)));
        QVERIFY(qAlpha(image.pixel(edge - room, mid)) <= 8);
        QVERIFY(qAlpha(image.pixel(mid, mid)) > qAlpha(image.pixel(edge, mid)));
    }

    void nothingToBlur()
    {
        QImage image = squareIn(30, 10);
        const QImage before = image;
        corvale::ui::blurAlpha(image, 0);
        QCOMPARE(image, before);
        QImage empty;
        corvale::ui::blurAlpha(empty, 5);
        QVERIFY(empty.isNull());
    }

    void blurWiderThanThePicture()
    {
        // A blur wider than the picture: most of the ink spreads past its edges, what stays
        // is thin, even and still centred.
        QImage image = squareIn(12, 4);
        corvale::ui::blurAlpha(image, 6);
        const int centre = qAlpha(image.pixel(6, 6));
        QVERIFY2(centre > 0 && centre < 40, qPrintable(QString::number(centre)));
        for (int x = 0; x < 6; ++x) {
            QVERIFY(std::abs(qAlpha(image.pixel(x, 6)) - qAlpha(image.pixel(11 - x, 6))) <= 1);
            QVERIFY(std::abs(qAlpha(image.pixel(6, x)) - qAlpha(image.pixel(6, 11 - x))) <= 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestShadowBlur)

#include "tst_nowplaying_shadow.moc"
