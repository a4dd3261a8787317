// Player URLs, query and form encoding, reply summaries and the time zone sent with alarms.
// Pure functions: none of them sends anything.
#pragma once

#include "bluos/client/client_error.h"
#include "bluos/documents/pages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <map>
#include <optional>
#include <utility>

namespace bluos {

// Query pairs in the order they are sent.
using QueryPairs = QList<std::pair<QString, QString>>;

// The only schemes a request may use: http and https.
bool webScheme(const QUrl &url);

// "http://192.0.2.7:11000" or "http://[2001:db8::7]:11000".
QString baseUrlOf(const PlayerAddress &player);

// Resolves a path or link against base and keeps it on the player: the result must be http or
// https and its host must be the base's host (the port may differ). Otherwise NotOnPlayer, whose
// target never carries the link's query.
ClientResult<QUrl> playerUrl(const PlayerAddress &player, const QString &base, const QString &path);

// A link of the player's web server (port 80 of the player's host), kept on the player as above.
ClientResult<QUrl> pageUrl(const PlayerAddress &player, const QString &link);

// Artwork and page links: http(s) links unchanged, anything else joined to base.
QString absoluteLink(const QString &base, const QString &link);

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX; a space is %20.
QByteArray percentEncode(const QString &text);

// The query encoding of query pairs (application/x-www-form-urlencoded: a space is "+").
QByteArray formQueryEncode(const QString &text);
QByteArray encodeQueryPairs(const QueryPairs &pairs);

// Adds pairs after any query the URL already has.
QUrl withQuery(QUrl url, const QueryPairs &pairs);

// The body or query of a submitted form: hidden inputs by name, then current values by name
// (ticked checkboxes, chosen choices, every other field as it stands), then the button.
QString formEncode(const WebForm &form, const std::map<QString, QString> &values,
                   const std::pair<QString, QString> &button);

// False for the "listContinuation=..." piece of a screen path's query.
bool notListContinuation(QStringView pair);
// The screen path that reads its long list from `offset` on: any earlier continuation parameter
// dropped, the other query parameters kept in order (empty ones too).
QString listContinuationPath(const QString &path, quint32 offset);

// The IANA zone name sent with alarms: TZ when usable, else the system's zone, else "UTC".
QString localTimeZone();
// The same rule with its two inputs given (for tests and callers that know them).
QString localTimeZone(const std::optional<QString> &tzVariable, const std::optional<QString> &systemZone);
std::optional<QString> cleanZoneName(const QString &text);

// At most 240 bytes of UTF-8 before an ellipsis, trimmed.
QString clipText(const QString &text);
// A short summary of a failed reply's body; empty when the body only repeats its status.
QString replySummary(int status, const QByteArray &body);

// The redirect rule for players: follow only on the same host and at most 5 times per request.
// visited holds the URLs of this request so far (the first request first). Returns the refusal
// text, or nothing to follow.
std::optional<QString> redirectRefusal(const QList<QUrl> &visited, const QUrl &next);

} // namespace bluos
