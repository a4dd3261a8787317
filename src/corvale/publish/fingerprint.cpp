#include "corvale/publish/fingerprint.h"

namespace corvale {

namespace {

constexpr quint64 rotl(quint64 x, int b) { return (x << b) | (x >> (64 - b)); }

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

quint64 sipHash13(QByteArrayView bytes, quint64 k0, quint64 k1)
{
    return Fingerprint(k0, k1).bytes(bytes).finish();
}

Fingerprint::Fingerprint(quint64 k0, quint64 k1)
    : m_v{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL}
{
}

void Fingerprint::compress(quint64 word)
{
    m_v[3] ^= word;
    sipRound(m_v);
    m_v[0] ^= word;
}

Fingerprint &Fingerprint::bytes(QByteArrayView data)
{
    const auto *p = reinterpret_cast<const quint8 *>(data.data());
    qsizetype n = data.size();
    // Fill the pending word, then take whole words straight from the input.
    while (n > 0 && (m_length & 7) != 0) {
        byte(*p++);
        --n;
    }
    while (n >= 8) {
        quint64 word = 0;
        for (int i = 0; i < 8; ++i)
            word |= quint64(p[i]) << (8 * i);
        compress(word);
        m_length += 8;
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        byte(*p++);
    return *this;
}

Fingerprint &Fingerprint::little(quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        byte(quint8(value >> (8 * i)));
    return *this;
}

Fingerprint &Fingerprint::text(QStringView value)
{
    // UTF-8 as QString::toUtf8 gives it (a lone surrogate becomes U+FFFD), without a buffer.
    const qsizetype n = value.size();
    const char16_t *s = value.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            byte(quint8(c));
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) {
            if (c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        }
        if (c < 0x800) {
            byte(quint8(0xC0 | (c >> 6)));
            byte(quint8(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            byte(quint8(0xE0 | (c >> 12)));
            byte(quint8(0x80 | ((c >> 6) & 0x3F)));
            byte(quint8(0x80 | (c & 0x3F)));
        } else {
            byte(quint8(0xF0 | (c >> 18)));
            byte(quint8(0x80 | ((c >> 12) & 0x3F)));
            byte(quint8(0x80 | ((c >> 6) & 0x3F)));
            byte(quint8(0x80 | (c & 0x3F)));
        }
    }
    byte(0xFF);
    return *this;
}

Fingerprint &Fingerprint::optionalText(const std::optional<QString> &value)
{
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

quint64 Fingerprint::finish() const
{
    quint64 v[4] = {m_v[0], m_v[1], m_v[2], m_v[3]};
    const quint64 last = (m_length << 56) | m_tail;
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
