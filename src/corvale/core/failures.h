// What the user asked a player for and how it failed. Every such failure is one notice that
// names the player and what failed, and no cause is told again while its notice still shows (a
// frozen player that is pressed five times gives one notice). A player that does not answer is
// shown as not answering at once, so the window stops counting a position it never reached, and
// it is asked for its status again to find out when it is back.
#pragma once

#include "bluos/client/client_error.h"
#include "corvale/core/app_context.h"

#include <QString>

namespace corvale {

enum class FailureKind {
    Stopped, // the request was stopped by the program: nothing to tell
    Silent, // no connection or no reply within the limits
    Unreachable, // the connection was refused or could not be made
    Refused, // the player answered with an error status
    Dropped, // the connection closed after the request went out: it may or may not have acted
    Other, // an unreadable or oversized reply, a link that is not on the player and the like
};

FailureKind failureKind(const bluos::ClientError &error);

// Why a request to the player named `player` failed, in plain words: "Kitchen cannot be
// reached", "Kitchen is not answering", "Kitchen answered 503 Service Unavailable", "the
// connection to Kitchen dropped before it answered", "Kitchen sent a reply too large to read"
// and the like, or the program's own reason for not asking ("an upgrade is already running on
// this player"). No address, link or socket wording: the error's own text is the log's.
QString failureCause(const QString &player, const bluos::ClientError &error);

// The notice for `what` ("play/pause", "grouping") failing on `player`, e.g. "play/pause failed:
// Kitchen is not answering" or "the next track may not have reached Kitchen: the connection
// dropped before it answered".
QString failureNotice(const QString &what, const QString &player, const bluos::ClientError &error);

// Tells the user (unless the same notice was given a moment ago: one for a frozen player pressed
// five times, but one for each action that failed) and, for a player that did not answer, marks
// it as not answering and asks for its status again. Gives the failure's kind. The log line is
// the caller's.
FailureKind reportFailure(const AppContextPtr &context, const PlayerAddress &player, const QString &what,
                          const bluos::ClientError &error);
// The same for a notice of the form "{lead}: {cause}", the words a page gives its own failures
// ("could not read the alarms: Kitchen cannot be reached").
FailureKind reportFailureAs(const AppContextPtr &context, const PlayerAddress &player, const QString &lead,
                            const bluos::ClientError &error);
// The name a notice gives the player: its card's name, or "the player at {}".
QString noticeName(const AppContext &context, const PlayerAddress &player);

} // namespace corvale
