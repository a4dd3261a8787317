// The now-playing view: the chosen player's last status turned into the play position and
// length, the seek, shuffle and repeat state, three text lines and the action buttons.
#pragma once

#include "bluos/documents/records.h"
#include "corvale/publish/fingerprint.h"
#include "corvale/window/rows.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace corvale {

struct NowPlayingView {
    qint64 position = 0;
    qint64 length = 0;
    bool canSeek = false;
    bool shuffle = false;
    qint32 repeat = 2;
    QString titleLine;
    QString qualityBadge;
    QString qualityLine;
    QList<NowPlayingRow> rows; // the extra buttons, as the window shows them

    bool operator==(const NowPlayingView &) const = default;
};

// The view of a status received at `receivedAt` (absent: unknown), as it stands at `now`; no
// status gives the empty view (position and length 0, repeat 2, no texts, no rows).
NowPlayingView nowPlayingView(const bluos::Status *status,
                              std::optional<std::chrono::steady_clock::time_point> receivedAt,
                              std::chrono::steady_clock::time_point now);

// The status's totlen as whole seconds: truncated, negative and not-a-number as 0, beyond the
// 64-bit range the largest value; 0 when absent.
qint64 trackLength(const std::optional<double> &totlen);

// "{format} · {mark}" from the stream format and an MQA mark read from the quality.
QString qualityLine(const std::optional<QString> &streamFormat, const std::optional<QString> &quality);

// The rows alone, and the whole post given the rows' fingerprint.
quint64 nowPlayingRowsFingerprint(const QList<NowPlayingRow> &rows);
quint64 nowPlayingFingerprint(const NowPlayingView &view, quint64 rowsFingerprint);

} // namespace corvale
