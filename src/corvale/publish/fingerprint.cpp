/*
 * Computes a keyed 64-bit SipHash over a stream of values, with one round per eight-byte word and
 * three closing rounds. Input collects in a block; flush folds its whole words into the running
 * state, and finish works out the result from whatever is left. The result depends on the key and
 * the byte sequence, so the order of the calls matters.
 */
#include "corvale/publish/fingerprint.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace corvale {

namespace {

// `b` must lie between 1 and 63: at 0 the right shift would be by 64, which is undefined.
constexpr quint64 rotl(quint64 x, int b)
{
    return (x << b) | (x >> (64 - b));
}

inline void sipRound(quint64 (&v)[4])
{
    v[0] += v[1];
    v[1] = rotl(v[1], 13);
    v[1] ^= v[0];
    v[0] = rotl(v[0], 32);
    v[2] += v[3];
    v[3] = rotl(v[3], 16);
    v[3] ^= v[2];
    v[0] += v[3];
    v[3] = rotl(v[3], 21);
    v[3] ^= v[0];
    v[2] += v[1];
    v[1] = rotl(v[1], 17);
    v[1] ^= v[2];
    v[2] = rotl(v[2], 32);
}

} // namespace

Fingerprint::Fingerprint(quint64 k0, quint64 k1)
    : m_v{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL}
{}

void Fingerprint::flush()
{
    const int words = m_used / 8;
    for (int w = 0; w < words; ++w) {
        const quint64 m = qFromLittleEndian<quint64>(m_block + 8 * w);
        m_v[3] ^= m;
        sipRound(m_v);
        m_v[0] ^= m;
    }
    // Up to seven bytes stay behind for the next word: with 13 used, 8 are hashed and 5 move to
    // the front.
    const int rest = m_used - 8 * words;
    std::memmove(m_block, m_block + 8 * words, size_t(rest));
    m_hashed += quint64(8 * words);
    m_used = rest;
}

// Adds no length or end mark, so "ab" then "c" hashes like "abc".
Fingerprint &Fingerprint::bytes(QByteArrayView data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    qsizetype n = data.size();
    while (n > 0) {
        const qsizetype room = std::min<qsizetype>(n, blockBytes - m_used);
        std::memcpy(m_block + m_used, p, size_t(room));
        m_used += int(room);
        p += room;
        n -= room;
        if (m_used == blockBytes)
            flush();
    }
    return *this;
}

Fingerprint &Fingerprint::text(QStringView value)
{
    // UTF-8 as QString::toUtf8 gives it (a lone surrogate becomes U+FFFD).
    const qsizetype n = value.size();
    const char16_t *s = value.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            put(uchar(c));
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) {
            // A valid pair takes two units: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            if (c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        if (c < 0x800) {
            put(uchar(0xC0 | (c >> 6)));
            put(uchar(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            put(uchar(0xE0 | (c >> 12)));
            put(uchar(0x80 | ((c >> 6) & 0x3F)));
            put(uchar(0x80 | (c & 0x3F)));
        } else {
            put(uchar(0xF0 | (c >> 18)));
            put(uchar(0x80 | ((c >> 12) & 0x3F)));
            put(uchar(0x80 | ((c >> 6) & 0x3F)));
            put(uchar(0x80 | (c & 0x3F)));
        }
    }
    // 0xFF never occurs in UTF-8, so it marks the end and keeps "ab", "c" apart from "a", "bc".
    put(0xFF);
    return *this;
}

Fingerprint &Fingerprint::optionalText(const std::optional<QString> &value)
{
    // The flag keeps an absent value distinct from an empty string.
    u64(value ? 1 : 0);
    if (value)
        text(*value);
    return *this;
}

Fingerprint &Fingerprint::optionalU32(const std::optional<quint32> &value)
{
    u64(value ? 1 : 0);
    if (value)
        u32(*value);
    return *this;
}

Fingerprint &Fingerprint::optionalU8(const std::optional<quint8> &value)
{
    u64(value ? 1 : 0);
    if (value)
        u8(*value);
    return *this;
}

quint64 Fingerprint::finish() const
{
    // Works on a copy, so more input can follow and finish can be called again.
    quint64 v[4] = {m_v[0], m_v[1], m_v[2], m_v[3]};
    const int words = m_used / 8;
    for (int w = 0; w < words; ++w) {
        const quint64 m = qFromLittleEndian<quint64>(m_block + 8 * w);
        v[3] ^= m;
        sipRound(v);
        v[0] ^= m;
    }
    // The top byte holds the total length modulo 256 (300 gives 44); the leftover bytes fill the
    // lower seven.
    quint64 last = (m_hashed + quint64(m_used)) << 56;
    for (int i = 8 * words; i < m_used; ++i)
        last |= quint64(m_block[i]) << (8 * (i - 8 * words));
    v[3] ^= last;
    sipRound(v);
    v[0] ^= last;
    v[2] ^= 0xff;
    sipRound(v);
    sipRound(v);
    sipRound(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

} // namespace corvale
