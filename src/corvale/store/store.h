// The program's small stored files: one lazily read text file per Store, written in the
// background through a temporary file that then takes the old file's place.
#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace corvale {

// The folder that holds the stored files: "<roaming application data>/corvale" on Windows,
// "<generic data location>/corvale" elsewhere; absent when the platform gives no such folder.
std::optional<QString> storedFilesFolder();

// Why a stored file could not be saved.
enum class SaveFailure {
    Unwritable, // its folder could not be made, or the file could not be written there
    Unreadable, // it exists but could not be read, so it is not written over
};

// Where the stores tell that a save failed: one listener for every store of a set, which may
// be set, replaced or cleared at any time; once clear() has returned it is not called again.
// Called on the thread that tried the write.
class SaveFailureNotice {
public:
    using Listener = std::function<void(const QString &fileName, const QString &path, SaveFailure why)>;
    void set(Listener listener);
    void clear() { set({}); }
    void tell(const QString &fileName, const QString &path, SaveFailure why);

private:
    QMutex m_lock;
    Listener m_listener;
};

struct StoreOptions {
    // How long save-soon waits before writing, so that a burst of changes becomes one write.
    std::chrono::milliseconds saveDelay{250};
    // Where background writes run; null means the stored files' own pool.
    QThreadPool *pool = nullptr;
    // Called by flush with the file's path once it has taken the text to write and before
    // it touches the disk. Lets tests change the pending text in the middle of a write.
    std::function<void(const QString &path)> onWriteStart;
    // Told when a save fails; null: the failure is only logged.
    std::shared_ptr<SaveFailureNotice> failureNotice = nullptr;
};

class Store {
public:
    // A store for the file `name` in `folder`; an absent folder makes an inert store that
    // loads nothing and writes nothing. Creating a store reads nothing.
    Store(std::optional<QString> folder, const QString &name, bool durable, StoreOptions options = {});
    // Waits for a background write that is under way or scheduled, and lets it write.
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // The file's text as the program sees it: the pending text when there is one, else the
    // file's content; absent for no folder, no file, or a file that exists but cannot be read.
    std::optional<QString> load();
    // Makes `text` the next text to write, replacing any earlier pending text.
    void setPending(const QString &text);
    // Writes the pending text soon, off the calling thread; during shutdown (no application
    // object, or it is closing down) writes at once on the calling thread.
    void saveSoon();
    // Writes the pending text now on the calling thread. Failures are logged and remembered.
    void flush();
    // True when the file has a place, can be read and the last write did not fail. A file that
    // could not be read is looked at again: once it is gone or reads again, it can be saved.
    bool canSave() const;

    const std::optional<QString> &path() const { return m_path; }
    const QString &name() const { return m_name; }
    bool durable() const { return m_durable; }
    // True while a text waits to be written.
    bool hasPending() const;

private:
    void runScheduled();
    // Whether the file is still to be left alone: true while a file that could not be read still
    // cannot be. Looks at the file again only when it was marked, and clears the mark once the
    // file is gone or reads as text.
    bool stillUnreadable() const;
    // Logs the failure and tells the notice, once until a save succeeds again.
    void failed(SaveFailure why);

    const QString m_name;
    const std::optional<QString> m_path;
    const bool m_durable;
    const StoreOptions m_options;

    mutable QMutex m_pendingLock;
    quint64 m_sequence = 0;
    std::optional<QString> m_pending;

    QMutex m_writeLock;
    // Set by a read that failed; cleared by a read that succeeds or finds no file, also the
    // second look that a save or canSave() takes.
    mutable std::atomic<bool> m_unreadable{false};
    std::atomic<bool> m_writeFailed{false};
    // A failure was told since the last good save; the user hears of it once, not per change.
    bool m_failureTold = false;

    // Save-soon state: at most one background write is scheduled at a time.
    QMutex m_scheduleLock;
    QWaitCondition m_scheduleWake;
    bool m_scheduled = false;
    bool m_closing = false;
    int m_running = 0;
};

// The five stored files of the program, each created on first use.
class StoredFiles {
public:
    explicit StoredFiles(std::optional<QString> folder, StoreOptions options = {});
    ~StoredFiles();
    StoredFiles(const StoredFiles &) = delete;
    StoredFiles &operator=(const StoredFiles &) = delete;

    // The process-wide set, in storedFilesFolder().
    static StoredFiles &instance();

    Store &players(); // "players"
    Store &screenOrder(); // "screen-order"
    Store &stations(); // "stations", forced to disk: it holds what the user typed in
    Store &decoded(); // "decoded"
    Store &searches(); // "searches"

    // The exit flush: stations, players, searches, screen-order, decoded, creating unused ones.
    void flushAll();
    // Removes the temporary files that a write of one of the five left behind when its process
    // was killed: "<name>.<pid>-<hex>.new". Only for the one copy of the program on the folder,
    // before any write of its own. Gives how many went.
    int removeLeftovers();

    // Where every store of the set tells of a save that failed.
    SaveFailureNotice &failureNotice() { return *m_options.failureNotice; }

private:
    Store &at(std::unique_ptr<Store> &slot, const char *name, bool durable);

    const std::optional<QString> m_folder;
    StoreOptions m_options;
    QMutex m_lock;
    std::unique_ptr<Store> m_players;
    std::unique_ptr<Store> m_screenOrder;
    std::unique_ptr<Store> m_stations;
    std::unique_ptr<Store> m_decoded;
    std::unique_ptr<Store> m_searches;
};

} // namespace corvale
