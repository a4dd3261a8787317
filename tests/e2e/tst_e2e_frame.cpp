// The window's frame through the whole program against a fake player: what assistive tools hear
// of the controls (a button, a bar or a row that cannot be used is heard as not enabled, and as
// enabled again once it can), the backdrop's wash in the colour of the cover that plays, the
// window's icon, and the curves of the fades. Pictures of the window with the wash go to the
// build folder.
#include "e2e/harness.h"

#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QEasingCurve>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A home screen whose second tile and second row do nothing when pressed.
const QByteArray homeScreen = R"(<?xml version="1.0" encoding="UTF-8"?>
<screen id="screen-home" screenTitle="Home" navigationTitle="Home" service="Tidal">
  <row id="recent" title="Recently played" scrollable="true">
    <largeThumbnail title="Kind of Blue" subTitle="Miles Davis">
      <action type="browse" URI="/ui/Albums?service=Tidal"/>
    </largeThumbnail>
    <largeThumbnail title="Blue Train" subTitle="John Coltrane"/>
  </row>
  <list id="library" title="Your music">
    <item title="All albums">
      <action type="browse" URI="/ui/Albums?service=Tidal"/>
    </item>
    <item title="120 albums in the library"/>
  </list>
</screen>
)";

QByteArray solidPng(const QColor &colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QAccessibleInterface *faceOf(QQuickItem *item)
{
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// Whether assistive tools hear the item as usable; false also when it is missing.
bool heardEnabled(QQuickItem *item)
{
    QAccessibleInterface *face = faceOf(item);
    return face && !face->state().disabled;
}

bool heardDisabled(QQuickItem *item)
{
    QAccessibleInterface *face = faceOf(item);
    return face && face->state().disabled;
}

// The curve and the duration of the Behavior that animates a property of `item`. Qt makes a
// Behavior's animation when the property first changes.
std::pair<QEasingCurve, int> behaviourOf(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (!child->inherits("QQuickBehavior"))
            continue;
        auto *animation = qvariant_cast<QObject *>(child->property("animation"));
        if (animation)
            return {animation->property("easing").value<QEasingCurve>(), animation->property("duration").toInt()};
    }
    return {};
}

// The ease-out curve of the window's fades: cubic-bezier(0, 0, 0.58, 1).
bool isEaseOut(const QEasingCurve &curve)
{
    const QList<QPointF> points = curve.toCubicSpline();
    return curve.type() == QEasingCurve::BezierSpline && points.size() == 3 && points.at(0) == QPointF(0, 0)
        && points.at(1) == QPointF(0.58, 1) && points.at(2) == QPointF(1, 1);
}

QString shotPath(const QString &name)
{
    return QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(name);
}

} // namespace

class TestEndToEndFrame : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

    // The entry of a browse list or strip whose title is `title`, among the items named `name`.
    static QQuickItem *entry(QQuickItem *from, const QString &name, const QString &title)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name && from->property("title").toString() == title)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = entry(child, name, title))
                return found;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    // Before a player answers, the transport and volume controls are heard as not enabled; once
    // it plays they are heard as enabled; muted, only the mute button is; a track that cannot be
    // sought has its position bar heard as not enabled; Back is heard as usable only where it is.
    void controlsHeardAsTheyCanBeUsed()
    {
        auto fake = e2e::startFake(QStringLiteral("Living Room"));
        QVERIFY(fake);
        e2e::Harness h(m_store.filePath(QStringLiteral("controls")));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));
        const QStringList controls = {QStringLiteral("shuffle"),   QStringLiteral("previous"),
                                      QStringLiteral("playPause"), QStringLiteral("next"),
                                      QStringLiteral("repeat"),    QStringLiteral("mute"),
                                      QStringLiteral("quieter"),   QStringLiteral("louder")};
        const auto bar = [&](const QString &name) {
            return e2e::Harness::find(h.item(name), QStringLiteral("access"));
        };
        for (const QString &name : controls)
            QVERIFY2(heardDisabled(h.item(name)), qPrintable(name + QStringLiteral(" without a player")));
        QVERIFY(heardDisabled(bar(QStringLiteral("scrubber"))));
        QVERIFY(heardDisabled(bar(QStringLiteral("loudness"))));
        QVERIFY(heardDisabled(h.item(QStringLiteral("back"))));
        // The queue button is always usable.
        QVERIFY(heardEnabled(h.item(QStringLiteral("queueToggle"))));

        QVERIFY(h.addPlaying(*fake));
        for (const QString &name : controls)
            QVERIFY2(e2e::waitUntil([&] { return heardEnabled(h.item(name)); }), qPrintable(name));
        QVERIFY(heardEnabled(bar(QStringLiteral("scrubber"))));
        QVERIFY(heardEnabled(bar(QStringLiteral("loudness"))));

        // The player is muted: the steps and the bar cannot be used, the mute button can.
        fake->setStatus(e2e::statusWith("muted", {{"mute", "1"}}), "muted");
        QVERIFY(e2e::waitUntil([&] { return heardDisabled(h.item(QStringLiteral("quieter"))); }));
        QVERIFY(heardDisabled(h.item(QStringLiteral("louder"))));
        QVERIFY(heardDisabled(bar(QStringLiteral("loudness"))));
        QVERIFY(heardEnabled(h.item(QStringLiteral("mute"))));
        QCOMPARE(faceOf(h.item(QStringLiteral("mute")))->text(QAccessible::Name), QStringLiteral("Unmute"));

        // A stream the player cannot seek in.
        fake->setStatus(e2e::statusWith("live", {{"canSeek", "0"}}), "live");
        QVERIFY(e2e::waitUntil([&] { return heardDisabled(bar(QStringLiteral("scrubber"))); }));
        QVERIFY(heardEnabled(h.item(QStringLiteral("quieter"))));

        // A page with Back: the button is heard as usable.
        h.app().openSettings();
        QVERIFY(e2e::waitUntil([&] { return h.app().canGoBack(); }));
        QVERIFY(e2e::waitUntil([&] { return heardEnabled(h.item(QStringLiteral("back"))); }));
    }

    // Browse rows and tiles are heard as enabled exactly when a press on them does something;
    // the actions button of one that only has actions stays usable.
    void browseEntriesHeardByWhatAPressDoes()
    {
        e2e::PlayingRun run;
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) {
            fake.route("GET", "/ui/Home", fakeplayer::Reply::xml(homeScreen));
        };
        QVERIFY2(run.start(m_store.filePath(QStringLiteral("browse")), QStringLiteral("Kitchen"), &error, routes),
                 qPrintable(error));
        auto &h = *run.harness;
        QQuickItem *list = nullptr;
        QVERIFY(e2e::waitUntil([&] {
            list = h.item(QStringLiteral("BrowseListTree"));
            return entry(list, QStringLiteral("BrowseRowView"), QStringLiteral("120 albums in the library"))
                && entry(list, QStringLiteral("BrowseTile"), QStringLiteral("Blue Train"));
        }));
        QVERIFY(heardEnabled(entry(list, QStringLiteral("BrowseRowView"), QStringLiteral("All albums"))));
        QVERIFY(
            heardDisabled(entry(list, QStringLiteral("BrowseRowView"), QStringLiteral("120 albums in the library"))));
        QVERIFY(heardEnabled(entry(list, QStringLiteral("BrowseTile"), QStringLiteral("Kind of Blue"))));
        QVERIFY(heardDisabled(entry(list, QStringLiteral("BrowseTile"), QStringLiteral("Blue Train"))));
        QCOMPARE(faceOf(entry(list, QStringLiteral("BrowseTile"), QStringLiteral("Blue Train")))->role(),
                 QAccessible::ListItem);
        run.stop();
    }

    // The cover's colour washes the middle of the window once it is known, fading in with the
    // window's 600 ms ease-out curve; the next cover's colour takes its place, and a track whose
    // cover cannot be had fades the wash out, leaving the plain gradient.
    void backdropTakesTheCoverColour()
    {
        e2e::PlayingRun run;
        QString error;
        const auto routes = [](fakeplayer::FakePlayer &fake) {
            fakeplayer::Reply red;
            red.body = solidPng(QColor(0xE0, 0x20, 0x20));
            red.header("Content-Type", "image/png");
            fake.route("GET", "/Artwork", red);
            fakeplayer::Reply blue;
            blue.body = solidPng(QColor(0x20, 0x40, 0xE0));
            blue.header("Content-Type", "image/png");
            fake.route("GET", "/Cover", blue);
            fake.route("GET", "/Missing", fakeplayer::Reply::text(404, {}));
        };
        QVERIFY2(run.start(m_store.filePath(QStringLiteral("tint")), QStringLiteral("Den"), &error, routes),
                 qPrintable(error));
        auto &h = *run.harness;
        QQuickItem *layer = h.item(QStringLiteral("artTintLayer"));
        QVERIFY(layer);
        QVERIFY(e2e::waitUntil([&] { return h.app().hasArtTint(); }));
        QVERIFY(e2e::waitUntil([&] { return layer->opacity() == 1.0; }));
        const auto [curve, duration] = behaviourOf(layer);
        QVERIFY(isEaseOut(curve));
        QCOMPARE(duration, 600);
        QVERIFY2(h.app().artTint().red() > h.app().artTint().blue(), qPrintable(h.app().artTint().name()));
        const QImage red = h.shoot(true, shotPath(QStringLiteral("e2e-backdrop-tint.png")));
        QVERIFY(!red.isNull());

        run.fake->setStatus(e2e::statusWith("blue", {{"image", "/Cover?album=2"}}), "blue");
        QVERIFY(e2e::waitUntil([&] { return h.app().artTint().blue() > h.app().artTint().red(); }));
        QVERIFY(e2e::waitUntil([&] { return h.app().hasArtTint() && layer->opacity() == 1.0; }));
        const QImage blue = h.shoot(true, shotPath(QStringLiteral("e2e-backdrop-tint-blue.png")));

        run.fake->setStatus(e2e::statusWith("gone", {{"image", "/Missing?album=3"}}), "gone");
        QVERIFY(e2e::waitUntil([&] { return !h.app().hasArtTint(); }));
        QTest::qWait(150);
        QVERIFY2(layer->opacity() > 0 && layer->opacity() < 1, "the wash fades rather than going at once");
        QVERIFY(e2e::waitUntil([&] { return !layer->isVisible(); }));
        const QImage plain = h.shoot(true, shotPath(QStringLiteral("e2e-backdrop-plain.png")));
        QVERIFY(!plain.isNull());

        // The main area's empty middle, below the rows, shows the backdrop.
        const QPoint middle(red.width() / 2, red.height() - 140);
        const QColor inRed = red.pixelColor(middle);
        const QColor inBlue = blue.pixelColor(middle);
        const QColor bare = plain.pixelColor(middle);
        const QString seen = inRed.name() + QLatin1Char(' ') + inBlue.name() + QLatin1Char(' ') + bare.name();
        QVERIFY2(inRed.red() > bare.red() + 4 && inBlue.blue() > bare.blue() + 4, qPrintable(seen));
        QVERIFY2(inRed.red() > inBlue.red() && inBlue.blue() > inRed.blue(), qPrintable(seen));
        run.stop();
    }

    // The window carries the program's icon, its 256 px picture; the toast line glides with the
    // window's ease-out curve.
    void iconAndToastCurve()
    {
        e2e::Harness h(m_store.filePath(QStringLiteral("icon")));
        QString error;
        QVERIFY2(h.start(&error), qPrintable(error));
        const QIcon icon = h.window()->icon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
        const QImage picture = icon.pixmap(QSize(256, 256)).toImage();
        const QImage embedded(QStringLiteral(":/Corvale/icons/window-icon.png"));
        QCOMPARE(embedded.size(), QSize(256, 256));
        QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32), embedded.convertToFormat(QImage::Format_ARGB32));
        QVERIFY(picture.hasAlphaChannel());
        QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(picture.pixelColor(128, 128).alpha(), 255);

        h.app().showToast(QStringLiteral("Saved"));
        QQuickItem *pill = nullptr;
        QVERIFY(e2e::waitUntil([&] { return (pill = h.item(QStringLiteral("toastPill"))) != nullptr; }));
        // The line keeps its distance to the window's bottom edge, gliding there.
        const qreal below = h.window()->height() - pill->y();
        h.window()->resize(1440, 800);
        QVERIFY(e2e::waitUntil([&] { return h.window()->height() - pill->y() == below; }));
        const auto [curve, duration] = behaviourOf(pill);
        QVERIFY(isEaseOut(curve));
        QCOMPARE(duration, 220);
    }
};

QTEST_MAIN(TestEndToEndFrame)
#include "tst_e2e_frame.moc"
