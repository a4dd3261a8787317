// A stored file that the user broke by hand while the program runs is left alone, and said so;
// once the user deletes or mends it, the program saves to it again without a restart.
#include "e2e/harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString cannotSave =
    QStringLiteral("Your stations cannot be saved, so anything added here will be gone at the next start");

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestEndToEndMendedFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedAgainOnceDeletedOrMended_data()
    {
        QTest::addColumn<bool>("mend"); // else the file is deleted
        QTest::addColumn<bool>("close"); // the window closes next, else one more station is added
        QTest::newRow("deleted, one more station") << false << false;
        QTest::newRow("mended, one more station") << true << false;
        QTest::newRow("deleted, the window closed") << false << true;
        QTest::newRow("mended, the window closed") << true << true;
    }
    void savedAgainOnceDeletedOrMended()
    {
        QFETCH(bool, mend);
        QFETCH(bool, close);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("corvale"));
        const QString path = QDir(folder).filePath(QStringLiteral("stations"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray good = "http://127.0.0.1:9/kept Kept\n";
        QVERIFY(writeBytes(path, good));
        QString error;
        e2e::Harness h(folder);
        QVERIFY2(h.start(&error), qPrintable(error));
        QStringList toasts;
        QObject::connect(&h.app(), &corvale::AppWindow::toastSerialChanged, &h.app(),
                         [&] { toasts.append(h.app().toastText()); });
        h.app().openStations();
        QVERIFY(e2e::waitUntil([&] { return h.app().stationRows().count() == 1; }));

        // Broken by hand, and found so when the page reads it again.
        const QByteArray broken = "\xff\xfe"
                                  "broken\n";
        QVERIFY(writeBytes(path, broken));
        h.app().openStations();
        QVERIFY(e2e::waitUntil([&] { return toasts.contains(cannotSave); }));
        QCOMPARE(h.app().stationRows().count(), 0);
        h.app().addStation(QStringLiteral("Late"), QStringLiteral("http://127.0.0.1:9/late"));
        const QString leftAlone =
            QStringLiteral("Could not save your stations — %1 could not be read, so it is left as it is")
                .arg(QDir::toNativeSeparators(path));
        QVERIFY2(e2e::waitUntil([&] { return toasts.contains(leftAlone); }), qPrintable(toasts.join(u'|')));
        QCOMPARE(h.app().stationRows().count(), 1);
        QCOMPARE(fileText(path), broken);

        QVERIFY(QFile::remove(path));
        if (mend)
            QVERIFY(writeBytes(path, good));
        const qsizetype warned = toasts.count(cannotSave);
        if (close) {
            h.finish();
            QCOMPARE(fileText(path), QByteArray("http://127.0.0.1:9/late Late\n"));
            return;
        }
        h.app().addStation(QStringLiteral("Night"), QStringLiteral("http://127.0.0.1:9/night"));
        QVERIFY2(e2e::waitUntil([&] {
                     return fileText(path) == "http://127.0.0.1:9/late Late\nhttp://127.0.0.1:9/night Night\n";
                 }),
                 fileText(path).constData());
        QCOMPARE(h.app().stationRows().count(), 2);
        // Not warned of a loss that no longer happens.
        QCOMPARE(toasts.count(cannotSave), warned);
    }
};

QTEST_MAIN(TestEndToEndMendedFile)
#include "tst_e2e_mended_file.moc"
