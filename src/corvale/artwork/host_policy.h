// Where cover art may come from: the players the program has adopted and public addresses,
// never any other address of the local network or of the machine itself.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace corvale {

// The longest artwork link, in UTF-8 bytes, that is ever fetched.
inline constexpr qsizetype artLinkLimit = 4096;
// The most addresses of players that only announced themselves the allow-list takes.
inline constexpr int artHostLimit = 256;

// The address in the form the allow-list keeps: an IPv4-mapped IPv6 address becomes IPv4, and
// an IPv6 scope is dropped.
QHostAddress canonicalArtAddress(const QHostAddress &address);

// The IP address that a URL host names: brackets stripped, an IPv4-mapped IPv6 address as IPv4;
// none for a host name.
std::optional<QHostAddress> hostIpAddress(const QString &host);

// Private, link-local, shared-address-space, broadcast and documentation ranges.
bool isLocalOnlyAddress(const QHostAddress &address);
// 0.0.0.0 and ::.
bool isUnspecifiedAddress(const QHostAddress &address);

// The player addresses that may serve covers although they are not public, each with the number
// of holders that registered it (a player registered twice stays until both let go). A crowd
// that announces itself from any number of addresses gets at most 256 of them; the players the
// user chose or typed get theirs beyond those.
// Shared by the store, its resolver and its redirect rule; safe from any thread.
class ArtHosts {
public:
    // Registers one use of the address; false (and a warning) when it may not serve covers:
    // 256 other addresses of players that are not the user's own are allowed already.
    bool allow(const QHostAddress &address);
    // The address is that of a player the user chose or typed: it serves covers however many
    // others do, as long as a use of it is registered.
    void keep(const QHostAddress &address);
    // Lowers the address's use count and removes it at zero; an unknown address is left alone.
    void release(const QHostAddress &address);
    bool contains(const QHostAddress &address) const;

private:
    struct Uses {
        quint64 count = 0;
        // It may serve covers (a refused address is counted too, so that its uses are let go in
        // step with its players).
        bool allowed = false;
        // A player the user chose or typed is there.
        bool own = false;
    };
    mutable QMutex m_mutex;
    QHash<QHostAddress, Uses> m_uses;
    // The allowed addresses that are not the user's own.
    int m_announced = 0;
};

// A resolved or literal address that art may be fetched from: public, or a registered player.
bool resolvedAddressAllowed(const ArtHosts &hosts, const QHostAddress &address);

// The URL policy: http or https with a host, at most 4,096 bytes; a host name passes here and is
// judged when it is resolved; an IP host passes when it is public or a registered player.
bool artUrlAllowed(const ArtHosts &hosts, const QUrl &url);

// The same for a link text: false too for a link that is not an absolute URL.
bool artLinkAllowed(const ArtHosts &hosts, const QString &link);

// PNG, JPEG or WebP by the leading bytes: the only bodies the disk cache keeps.
bool looksLikeImage(QByteArrayView bytes);

} // namespace corvale
