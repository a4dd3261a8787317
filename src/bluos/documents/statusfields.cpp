/*
 * Reads single values out of a Status record: a field looked up by its element name, and the sleep
 * timer as a number.
 */
#include "bluos/documents/statusfields.h"

#include "bluos/documents/xmltext.h"

namespace bluos {

namespace {

// Keeps an absent number absent instead of turning it into "0".
std::optional<QString> decimal(const std::optional<quint32> &number)
{
    if (!number)
        return std::nullopt;
    return QString::number(*number);
}

} // namespace

std::optional<QString> statusField(const Status &status, QStringView name)
{
    if (name == u"state")
        return status.state;
    if (name == u"service")
        return status.service;
    if (name == u"serviceType")
        return status.serviceType;
    if (name == u"inputId")
        return status.inputId;
    if (name == u"streamUrl")
        return status.streamUrl;
    if (name == u"song")
        return decimal(status.song);
    if (name == u"pid")
        return decimal(status.pid);
    if (name == u"prid")
        return decimal(status.prid);
    if (name == u"sid")
        return decimal(status.sid);
    return std::nullopt;
}

std::optional<quint32> sleepMinutes(const Status &status)
{
    if (!status.sleep)
        return std::nullopt;
    // " 15 " and "+15" both give 15, while an empty text, "15 min" or 4294967296, one past the
    // limit, gives none. The bound makes the narrowing below lossless.
    const auto minutes = xmltext::parseUnsigned(QStringView(*status.sleep).trimmed(), 0xFFFFFFFFu);
    if (!minutes)
        return std::nullopt;
    return quint32(*minutes);
}

} // namespace bluos
