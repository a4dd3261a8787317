// The stored files through the whole program: a data folder that cannot be written loses what
// the user adds, and says so (a warning in the log and a notice in the window) instead of
// showing it as kept; a full My Stations says why it takes no more; and start-up does not wait
// for the stored files, which are read on the core thread while the window already draws.
#include "e2e/harness.h"
#include "store/log_capture.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A folder in which nothing can be made for as long as this lives: marked immutable, which holds
// even for root, or else by its permissions. holds() is false when neither took.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            m_flags = flags;
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!m_immutable)
            ::chmod(QFile::encodeName(path).constData(), 0555);
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        else
            ::chmod(QFile::encodeName(m_path).constData(), 0755);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool holds() const
    {
        QFile probe(QDir(m_path).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    QString m_path;
    int m_fd = -1;
    int m_flags = 0;
    bool m_immutable = false;
};

// Every toast the window shows, in order.
struct Toasts {
    QStringList texts;
    explicit Toasts(corvale::AppWindow &window)
    {
        QObject::connect(&window, &corvale::AppWindow::toastSerialChanged, &window,
                         [this, &window] { texts.append(window.toastText()); });
    }
};

bool writeLines(const QString &path, int count, const QString &pattern)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int n = 0; n < count; ++n)
        file.write(pattern.arg(n).toUtf8() + '\n');
    return true;
}

} // namespace

class TestEndToEndSaves : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unwritableFolderSaysWhatIsLost()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("corvale"));
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.holds())
            QSKIP("this machine lets the test write into a read-only folder");
        LogCapture log;
        QString error;
        e2e::Harness h(folder);
        QVERIFY2(h.start(&error), qPrintable(error));
        Toasts toasts(h.app());
        const QString lost = QStringLiteral("Could not save your stations — %1 cannot be written to")
                                 .arg(QDir::toNativeSeparators(folder));

        h.app().openStations();
        QVERIFY(e2e::waitUntil([&] { return h.item(QStringLiteral("StationsPageTree")) != nullptr; }));
        h.app().addStation(QStringLiteral("Late Jazz"), QStringLiteral("http://127.0.0.1:9/jazz"));
        QVERIFY(e2e::waitUntil([&] { return h.app().stationRows().count() == 1; }));
        QVERIFY2(e2e::waitUntil([&] { return toasts.texts.contains(lost); }), qPrintable(toasts.texts.join(u'|')));
        // The next station shows too, and the page says that it will not be kept.
        h.app().addStation(QStringLiteral("Night"), QStringLiteral("http://127.0.0.1:9/night"));
        QVERIFY(e2e::waitUntil([&] {
            return toasts.texts.contains(
                QStringLiteral("Your stations cannot be saved, so anything added here will be gone at the next start"));
        }));
        QCOMPARE(h.app().stationRows().count(), 2);
        QCOMPARE(toasts.texts.count(lost), 1);
        QVERIFY(!h.shoot(false, QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(QStringLiteral("e2e-saves-lost.png")))
                     .isNull());

        h.app().rememberSearch(QStringLiteral("miles davis"));
        QVERIFY(e2e::waitUntil([&] {
            return toasts.texts.contains(QStringLiteral("Could not save your recent searches — %1 cannot be written to")
                                             .arg(QDir::toNativeSeparators(folder)));
        }));
        h.finish();
        const QString logged = log.finish();
        QVERIFY2(logged.contains(QStringLiteral(" WARN corvale_gui::store: cannot write %1")
                                     .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("stations"))))),
                 qPrintable(logged.right(2000)));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("stations"))));
    }

    void fullStationsListSaysSo()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("corvale"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeLines(QDir(folder).filePath(QStringLiteral("stations")), 128,
                           QStringLiteral("http://127.0.0.1:9/%1 Station %1")));
        QString error;
        e2e::Harness h(folder);
        QVERIFY2(h.start(&error), qPrintable(error));
        Toasts toasts(h.app());
        h.app().openStations();
        QVERIFY(e2e::waitUntil([&] { return h.app().stationRows().count() == 128; }));
        h.app().addStation(QStringLiteral("One more"), QStringLiteral("http://127.0.0.1:9/one-more"));
        QVERIFY2(e2e::waitUntil([&] {
                     return toasts.texts.contains(
                         QStringLiteral("My Stations holds 128 stations at most — remove one to add another"));
                 }),
                 qPrintable(toasts.texts.join(u'|')));
        QCOMPARE(h.app().stationRows().count(), 128);
    }

    // The searches file is a pipe that gives its lines only once the window has drawn: a start
    // that read the file before letting the window go would wait for it.
    void startUpDoesNotWaitForTheStoredFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("corvale"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray pipe = QFile::encodeName(QDir(folder).filePath(QStringLiteral("searches")));
        QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
        QSemaphore drawn;
        std::atomic<bool> waited{false};
        std::thread writer([&] {
            // Bounded: a start that blocks is let go after a while, and the test then fails.
            waited = !drawn.tryAcquire(1, 8000);
            const int fd = ::open(pipe.constData(), O_WRONLY);
            const QByteArray lines = "kind of blue\nmiles davis\n";
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, lines.constData(), size_t(lines.size()));
                ::close(fd);
            }
        });
        QString error;
        e2e::Harness h(folder);
        const bool started = h.start(&error);
        const bool draws = started && !h.window()->grabWindow().isNull();
        drawn.release();
        writer.join();
        QVERIFY2(started, qPrintable(error));
        QVERIFY(draws);
        QVERIFY2(!waited, "start-up waited for the searches file before the window could draw");
        // Read once the pipe gave its lines, and served to the window from then on.
        QVERIFY(e2e::waitUntil([&] {
            return h.onCore([](corvale::AppContext &context) { return context.state.recentSearches; })
                == QStringList{QStringLiteral("kind of blue"), QStringLiteral("miles davis")};
        }));
    }
};

QTEST_MAIN(TestEndToEndSaves)
#include "tst_e2e_saves.moc"
