// How a request given up on ends its reply: once, and never by abort().
#pragma once

#include <QNetworkReply>

namespace bluos {

// Ends a reply that is still running by deleting it (later, so that this may be called from the
// reply's own signals), which stops its transfer. abort() would instead report a cancellation
// as the reply's error; a report that the network thread had already queued for the reply (a
// closed connection, an error status at the end of the body) then arrives as a second error,
// which Qt warns about. A finished reply is left to its owner.
inline void dropReply(QNetworkReply *reply)
{
    if (reply->isRunning())
        reply->deleteLater();
}

} // namespace bluos
