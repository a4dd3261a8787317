// The rows of the browse list that the prefetch task works from: which rows are in view, the
// covers each row shows, and the screen they belong to. Written by the browse publishers and the
// list's visible-rows reports, read by the prefetch task; it wakes the task only when something
// the task acts on changed.
#pragma once

#include "corvale/artwork/artwork_image.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace corvale {

class ArtworkMemory;

// Rows in view, first and last, inclusive.
using VisibleRows = std::pair<qsizetype, qsizetype>;

struct PrefetchView {
    std::optional<VisibleRows> visible; // absent before the list's first report
    QList<QList<ArtworkKey>> rows; // per row of the shown list, the covers it shows
    quint64 serial = 0; // the screen these rows belong to
};

// The covers a browse row asks for.
struct PrefetchRowArt {
    QList<QString> links;
    bool tiles = false; // a row of tiles: shown at the medium edge, else at the thumbnail edge
};

// A single value with change notification. Every update returns whether it counted as a
// modification; only those advance the version and emit changed(). Safe from any thread.
class PrefetchChannel : public QObject {
    Q_OBJECT
public:
    explicit PrefetchChannel(std::shared_ptr<ArtworkMemory> memory, QObject *parent = nullptr);

    PrefetchView value() const;
    quint64 version() const;

    // The page is unchanged: sets the serial (a modification when it changed) and marks the
    // window's cached covers as recently used.
    bool refresh(quint64 serial, const std::optional<QString> &infoLink);
    // The whole list was replaced.
    bool replaceRows(quint64 serial, const QList<PrefetchRowArt> &rows, const std::optional<QString> &infoLink);
    // Only the given rows (index, art) changed; the list now has `count` rows.
    bool changeRows(quint64 serial, qsizetype count, const QList<std::pair<qsizetype, PrefetchRowArt>> &changed,
                    const std::optional<QString> &infoLink);
    // A prefetch for another screen starts: the range in view moves to the top, keeping its size.
    bool rebase();
    // The list reported the rows in view.
    bool setVisible(const std::optional<VisibleRows> &visible);

    // The sending side is gone: the prefetch task ends.
    void close();
    bool isClosed() const;

Q_SIGNALS:
    void changed();

private:
    static QList<ArtworkKey> keysOf(const PrefetchRowArt &art);
    // How many covers of the window (and the info image) are missing; touches what is cached.
    int windowMissesLocked(const std::optional<QString> &infoLink) const;
    bool finish(bool modified);

    std::shared_ptr<ArtworkMemory> m_memory;
    mutable QMutex m_mutex;
    PrefetchView m_view;
    quint64 m_version = 0;
    bool m_closed = false;
};

} // namespace corvale
