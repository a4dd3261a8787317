/*
 * Decides which addresses and links artwork may be fetched from, and recognizes image bodies by
 * their first bytes. A link text is parsed, then its URL is checked for length, scheme and host; a
 * host that is an IP address goes on to the address test, where a public one passes at once and
 * any other needs an allowed entry in ArtHosts. Addresses are first brought to one canonical form,
 * so that hash lookups and range tests agree. ArtHosts counts uses under its mutex: each allow()
 * needs one matching release(), and keep() takes effect only between the two.
 */
#include "corvale/artwork/host_policy.h"

#include "log/log.h"

#include <QMutexLocker>

namespace corvale {

namespace {

constexpr std::string_view logTarget = "corvale_gui::artwork";

bool inV4(quint32 address, quint32 network, int prefix)
{
    const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
    return (address & mask) == (network & mask);
}

quint32 v4(int a, int b, int c, int d)
{
    // Cast before the shift: 192 << 24 does not fit a signed int.
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}

} // namespace

QHostAddress canonicalArtAddress(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        bool mapped = bytes[10] == 0xff && bytes[11] == 0xff;
        for (int i = 0; i < 10 && mapped; ++i)
            mapped = bytes[i] == 0;
        if (mapped)
            return QHostAddress(v4(bytes[12], bytes[13], bytes[14], bytes[15]));
        // Rebuilt from the 16 bytes alone, which carry no scope, so fe80::1%eth0 and fe80::1
        // become one key.
        return QHostAddress(bytes);
    }
    return address;
}

std::optional<QHostAddress> hostIpAddress(const QString &host)
{
    qsizetype from = 0;
    qsizetype to = host.size();
    while (from < to && host.at(from) == u'[')
        ++from;
    while (to > from && host.at(to - 1) == u']')
        --to;
    QHostAddress address;
    if (from >= to || !address.setAddress(host.mid(from, to - from)))
        return std::nullopt;
    if (address.protocol() != QAbstractSocket::IPv4Protocol && address.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    return canonicalArtAddress(address);
}

bool isUnspecifiedAddress(const QHostAddress &address)
{
    const QHostAddress canonical = canonicalArtAddress(address);
    if (canonical.protocol() == QAbstractSocket::IPv4Protocol)
        return canonical.toIPv4Address() == 0;
    const Q_IPV6ADDR bytes = canonical.toIPv6Address();
    for (int i = 0; i < 16; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Loopback is not among these ranges; resolvedAddressAllowed tests for it separately.
bool isLocalOnlyAddress(const QHostAddress &address)
{
    const QHostAddress canonical = canonicalArtAddress(address);
    if (canonical.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 a = canonical.toIPv4Address();
        return inV4(a, v4(10, 0, 0, 0), 8) || inV4(a, v4(172, 16, 0, 0), 12) || inV4(a, v4(192, 168, 0, 0), 16)
            || inV4(a, v4(169, 254, 0, 0), 16) || inV4(a, v4(100, 64, 0, 0), 10) || a == 0xffffffffu
            || inV4(a, v4(192, 0, 2, 0), 24) || inV4(a, v4(198, 51, 100, 0), 24) || inV4(a, v4(203, 0, 113, 0), 24);
    }
    const Q_IPV6ADDR bytes = canonical.toIPv6Address();
    return (bytes[0] & 0xfe) == 0xfc // fc00::/7
        || (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80); // fe80::/10
}

bool ArtHosts::allow(const QHostAddress &address)
{
    const QHostAddress canonical = canonicalArtAddress(address);
    QMutexLocker lock(&m_mutex);
    Uses &uses = m_uses[canonical];
    ++uses.count;
    if (uses.allowed)
        return true;
    // A refused address is asked about again with each new use: a place may have come free.
    if (m_announced >= artHostLimit) {
        // From here on `uses` must not be touched: without the lock another thread may erase or
        // move the entry.
        lock.unlock();
        CLOG_WARN(logTarget,
                  QStringLiteral("not allowing art from another address: already allowing %1").arg(artHostLimit),
                  {"host", canonical.toString()});
        return false;
    }
    uses.allowed = true;
    ++m_announced;
    return true;
}

void ArtHosts::keep(const QHostAddress &address)
{
    const QHostAddress canonical = canonicalArtAddress(address);
    QMutexLocker lock(&m_mutex);
    const auto it = m_uses.find(canonical);
    // Without a registered use there is nothing to mark, so a keep() that comes before allow() is
    // not remembered.
    if (it == m_uses.end() || it->own)
        return;
    // An address allowed as announced gives its place back: with 256 announced, keeping one leaves
    // 255 and room for a newcomer. A refused one held no place, so nothing is subtracted.
    if (it->allowed)
        --m_announced;
    it->allowed = true;
    it->own = true;
}

void ArtHosts::release(const QHostAddress &address)
{
    const QHostAddress canonical = canonicalArtAddress(address);
    QMutexLocker lock(&m_mutex);
    auto it = m_uses.find(canonical);
    if (it == m_uses.end())
        return;
    if (it->count > 1) {
        --it->count;
        return;
    }
    // Only an allowed address that is not the user's own took a place. Erasing the entry drops the
    // own mark as well, so a later allow() starts over as an announced address.
    if (it->allowed && !it->own)
        --m_announced;
    m_uses.erase(it);
}

bool ArtHosts::contains(const QHostAddress &address) const
{
    const QHostAddress canonical = canonicalArtAddress(address);
    QMutexLocker lock(&m_mutex);
    const auto it = m_uses.constFind(canonical);
    // A refused address has an entry too, so being found is not enough.
    return it != m_uses.cend() && it->allowed;
}

bool resolvedAddressAllowed(const ArtHosts &hosts, const QHostAddress &address)
{
    const QHostAddress canonical = canonicalArtAddress(address);
    if (!isUnspecifiedAddress(canonical) && !canonical.isLoopback() && !isLocalOnlyAddress(canonical))
        return true;
    return hosts.contains(canonical);
}

bool artUrlAllowed(const ArtHosts &hosts, const QUrl &url)
{
    if (url.toEncoded().size() > artLinkLimit)
        return false;
    // Every artwork link is http or https, a registered player's included: any other scheme
    // would reach a handler the host policy knows nothing about.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    const auto ip = hostIpAddress(host);
    if (!ip)
        return true;
    return resolvedAddressAllowed(hosts, *ip);
}

bool artLinkAllowed(const ArtHosts &hosts, const QString &link)
{
    // The raw text is measured before parsing and the encoded URL again in artUrlAllowed, since
    // percent-encoding lengthens it: é is 2 bytes in UTF-8 but 6 as %C3%A9.
    if (link.toUtf8().size() > artLinkLimit)
        return false;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    return artUrlAllowed(hosts, url);
}

bool looksLikeImage(QByteArrayView bytes)
{
    if (bytes.size() >= 4 && bytes.startsWith("\x89PNG"))
        return true;
    if (bytes.size() >= 3 && bytes.startsWith("\xff\xd8\xff"))
        return true;
    // The size test must come first, because sliced(8, 4) needs 12 bytes. Bytes 4 to 7 hold the
    // RIFF size and are not compared.
    return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.sliced(8, 4) == QByteArrayView("WEBP");
}

} // namespace corvale
