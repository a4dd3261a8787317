// The error value of LSDP discovery: socket failures and refused packets.
#pragma once

#include <QAbstractSocket>
#include <QString>

namespace bluos {

// One failure of discovery. Its text() is the only way it is shown: socket failures say only
// "network I/O failed" (the cause travels along for debugging but is never shown), and decoder
// refusals carry one of the decoder's fixed reasons.
class LsdpError
{
public:
    enum class Kind { Io, MalformedLsdp };

    static LsdpError io(QAbstractSocket::SocketError cause = QAbstractSocket::UnknownSocketError)
    {
        return LsdpError(Kind::Io, nullptr, cause);
    }
    // `reason` must be a static text: every decoder reason is one.
    static LsdpError malformed(const char *reason)
    {
        return LsdpError(Kind::MalformedLsdp, reason, QAbstractSocket::UnknownSocketError);
    }

    Kind kind() const { return m_kind; }
    // The decoder's reason, empty for a socket failure.
    QString reason() const { return m_reason ? QString::fromLatin1(m_reason) : QString(); }
    QAbstractSocket::SocketError cause() const { return m_cause; }

    QString text() const
    {
        if (m_kind == Kind::Io)
            return QStringLiteral("network I/O failed");
        return QStringLiteral("malformed LSDP packet: ") + reason();
    }

    friend bool operator==(const LsdpError &a, const LsdpError &b)
    {
        return a.m_kind == b.m_kind && a.reason() == b.reason();
    }

private:
    LsdpError(Kind kind, const char *reason, QAbstractSocket::SocketError cause)
        : m_kind(kind), m_reason(reason), m_cause(cause)
    {
    }

    Kind m_kind;
    const char *m_reason;
    QAbstractSocket::SocketError m_cause;
};

} // namespace bluos
