// Two and three runs of the whole program over one stored-files folder: a player added in one run
// is adopted again in the next; once forgotten, it stays gone after a restart.
#include "e2e/harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class TestEndToEndRestart : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;

    QString playersFile() const { return QDir(m_store.path()).filePath(QStringLiteral("players")); }
    QString playersText() const
    {
        QFile file(playersFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_store.isValid()); }

    void rememberedAcrossRunsUntilForgotten()
    {
        auto fake = e2e::startFake(QStringLiteral("Study"));
        QVERIFY(fake);
        const quint16 port = fake->port();
        const QString address = e2e::addressOf(*fake);
        QString error;

        // First run: typed in, polled, written to the players file by the exit at the latest.
        {
            e2e::Harness h(m_store.path());
            QVERIFY2(h.start(&error), qPrintable(error));
            QVERIFY(e2e::waitUntil([&] { return h.knownPlayersLoaded(); }));
            h.app().addPlayer(address);
            QVERIFY(e2e::waitUntil([&] { return h.inTable(address); }));
            QVERIFY(e2e::waitUntil([&] { return fake->heldStatusCount() >= 1; }));
            h.finish();
        }
        QVERIFY2(playersText().contains(address), qPrintable(playersText()));

        // Second run: adopted from the file with nothing typed; then forgotten.
        fake->clearRequests();
        {
            e2e::Harness h(m_store.path());
            QVERIFY2(h.start(&error), qPrintable(error));
            QVERIFY2(e2e::waitUntil([&] { return h.inTable(address); }), "the remembered player was not adopted");
            QVERIFY(e2e::waitUntil([&] { return !fake->requests("/Status").isEmpty(); }));
            QVERIFY(e2e::waitUntil([&] { return h.chosen() == address; }));
            QVERIFY(e2e::waitUntil([&] { return h.chosenRow().address == address; }));

            // Only a player that has gone silent can be forgotten: switch the fake off.
            QVERIFY(e2e::waitUntil([&] { return h.answering(address); }));
            fake.reset();
            QVERIFY2(e2e::waitUntil([&] { return !h.answering(address); }),
                     "the silent player still counts as answering");
            h.app().forgetPlayer(address);
            QVERIFY2(e2e::waitUntil([&] { return !h.inTable(address); }), "the player was not forgotten");
            QVERIFY(h.chosen().isEmpty());
            QVERIFY(e2e::waitUntil([&] { return h.app().playerRows().count() == 0; }));
            h.finish();
        }
        QVERIFY2(!playersText().contains(address), qPrintable(playersText()));

        // Third run: the forgotten player stays gone, and the fake, back on its port, hears nothing.
        fake = std::make_unique<fakeplayer::FakePlayer>();
        QVERIFY(fake->listen(QHostAddress::LocalHost, port));
        QVERIFY(fake->serveSamples());
        {
            e2e::Harness h(m_store.path());
            QVERIFY2(h.start(&error), qPrintable(error));
            QVERIFY(e2e::waitUntil([&] { return h.knownPlayersLoaded(); }));
            // Long enough for an adoption and its first /Status to have happened.
            QTest::qWait(500);
            QVERIFY(!h.inTable(address));
            QVERIFY(fake->requests().isEmpty());
            QCOMPARE(h.app().playerRows().count(), 0);
            h.finish();
        }
    }
};

QTEST_MAIN(TestEndToEndRestart)
#include "tst_e2e_restart.moc"
