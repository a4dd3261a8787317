// What the whole program writes to its log while a player fails it, against a fake player on
// loopback: a screen's relative links carry a session and a token, and when the player fails
// the screen or the action, the warning names the link without their values; a search of a
// hundred kilobytes that fails is logged in lines of a few kilobytes, its link without the text.
#include "e2e/harness.h"

#include "support/log_lines.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The samples' home screen with a list whose rows open a screen and play through links that
// carry the secrets of a signed-in service.
QByteArray vaultHome()
{
    QByteArray home = fakeplayer::FakePlayer::sample(QStringLiteral("Home.xml"));
    home.replace("  <list id=\"library\" title=\"Your music\">",
                 "  <list id=\"vault\" title=\"Vault\">\n"
                 "    <item title=\"Open the vault\">\n"
                 "      <action type=\"browse\" URI=\"/ui/Vault?session=S3SS10N&amp;token=T0K3N\"/>\n"
                 "    </item>\n"
                 "    <item title=\"Play from the vault\">\n"
                 "      <action type=\"player-link\" URI=\"/Add?playnow=1&amp;url=Vault%3A1&amp;token=PL4YT0K\"/>\n"
                 "    </item>\n"
                 "  </list>\n"
                 "  <list id=\"library\" title=\"Your music\">");
    return home;
}

// The view of the browse row whose title reads `title`, or null.
QQuickItem *rowView(QQuickItem *from, const QString &title)
{
    if (!from)
        return nullptr;
    if (from->objectName() == QLatin1String("BrowseRowView")) {
        QQuickItem *label = e2e::Harness::find(from, QStringLiteral("title"));
        return label && label->isVisible() && label->property("text").toString() == title ? from : nullptr;
    }
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = rowView(child, title))
            return found;
    }
    return nullptr;
}

} // namespace

class TestEndToEndLogLines : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_store;
    e2e::PlayingRun m_run;
    LogLines m_log{"trace"};

    e2e::Harness &h() const { return *m_run.harness; }
    fakeplayer::FakePlayer &fake() const { return *m_run.fake; }

    // No line of the log holds any of the texts.
    void verifyNowhere(std::initializer_list<QString> secrets) const
    {
        for (const QString &line : m_log.lines()) {
            for (const QString &secret : secrets)
                QVERIFY2(!line.contains(secret), qPrintable(line.left(400)));
        }
    }

    // Clicks the home screen's row, as a user does.
    bool clickRow(const QString &title)
    {
        QQuickItem *row = nullptr;
        if (!e2e::waitUntil([&] { return (row = rowView(h().item(QStringLiteral("browse-list")), title)) != nullptr; }))
            return false;
        return h().click(row);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QString error;
        QVERIFY2(m_run.start(m_store.path(), QStringLiteral("Living Room"), &error,
                             [](fakeplayer::FakePlayer &player) {
                                 player.route("GET", "/ui/Home", fakeplayer::Reply::xml(vaultHome()));
                                 player.route("GET", "/ui/Vault", fakeplayer::Reply::text(503, "busy"));
                                 player.route("GET", "/Add", fakeplayer::Reply::text(500, "no"));
                                 // The search page opens; a search on it fails.
                                 const QByteArray page = fakeplayer::FakePlayer::sample(QStringLiteral("Search.xml"));
                                 player.route("GET", "/ui/Search", [page](const fakeplayer::Request &request) {
                                     return request.query(QStringLiteral("expr")) ? fakeplayer::Reply::text(503, "busy")
                                                                                  : fakeplayer::Reply::xml(page);
                                 });
                             }),
                 qPrintable(error));
    }

    void cleanupTestCase() { m_run.stop(); }

    // The player is asked with the link's secrets, and the log says which link failed without
    // them.
    void relativeLinksKeepTheirSecretsOutOfTheLog()
    {
        const QByteArray id = "id=" + e2e::addressOf(fake()).toUtf8();
        QVERIFY(clickRow(QStringLiteral("Open the vault")));
        QVERIFY2(e2e::waitUntil([&] {
                     return !m_log.matching({"WARN", "could not read /ui/Vault?session=***&token=***: ", id}).isEmpty();
                 }),
                 "no warning about the screen");
        QCOMPARE(fake().requests("/ui/Vault").constFirst().rawQuery, QByteArray("session=S3SS10N&token=T0K3N"));

        // A deliberate second press, not the second click of a double click.
        e2e::readQuestion();
        QVERIFY(clickRow(QStringLiteral("Play from the vault")));
        QVERIFY2(e2e::waitUntil([&] {
                     return !m_log.matching({"WARN", "/Add?playnow=***&url=***&token=*** failed: ", id}).isEmpty();
                 }),
                 "no warning about the action");
        QVERIFY(fake().requests("/Add").constFirst().rawQuery.contains("token=PL4YT0K"));
        verifyNowhere({"S3SS10N", "T0K3N", "PL4YT0K"});
    }

    // A search of 100 KB of text: it reaches the player whole, and no line of the log runs to
    // more than a few kilobytes; the failed search's link is logged without the text.
    void aHugeSearchIsLoggedShort()
    {
        h().app().openSearch();
        QVERIFY(e2e::waitUntil([&] { return h().app().pageTitle() == QLatin1String("Search"); }));
        QVERIFY(e2e::waitUntil([&] { return h().app().searchPrompt() == QLatin1String("Search TIDAL"); }));
        const QString text = QStringLiteral("Quartz%d ").repeated(11112).trimmed(); // 100,007 characters
        h().app().search(text);
        QVERIFY2(e2e::waitUntil([&] {
                     return !m_log.matching({"WARN", "could not read /ui/Search?service=***&expr=***: "}).isEmpty();
                 }),
                 "no warning about the search");
        const QList<fakeplayer::Request> asked = fake().requests("/ui/Search");
        QVERIFY(!asked.isEmpty());
        const QString sent = asked.constLast().query(QStringLiteral("expr")).value_or(QString());
        QVERIFY2(sent == text, qPrintable(QStringLiteral("%1 characters: %2").arg(sent.size()).arg(sent.left(40))));
        for (const QString &line : m_log.lines()) {
            const qsizetype bytes = line.toUtf8().size();
            QVERIFY2(bytes < 12 * 1024,
                     qPrintable(QStringLiteral("a line of %1 bytes: %2").arg(bytes).arg(line.left(200))));
        }
        // The text as a link carries it, encoded, shows nowhere.
        verifyNowhere({"Quartz%25d"});
    }
};

QTEST_MAIN(TestEndToEndLogLines)
#include "tst_e2e_log_lines.moc"
