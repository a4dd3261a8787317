// Fingerprints of what a view would post: a keyless SipHash-1-3 over a byte stream that each
// publisher feeds in a fixed order, so that an unchanged view is recognised without keeping a
// copy of what was shown.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <optional>

namespace corvale {

// A streaming SipHash-1-3 under the 128-bit key (k0, k1) (the publishers use the zero key),
// with the encodings of a post's fields:
// - a text is its UTF-8 bytes followed by the byte 0xFF;
// - an integer is its little-endian bytes at its own width;
// - a flag is one byte 0 or 1;
// - an optional value is an 8-byte 0 (absent) or 1 (present) followed by the value;
// - a small enumeration is its index as 8 bytes.
class Fingerprint {
public:
    explicit Fingerprint(quint64 k0 = 0, quint64 k1 = 0);

    Fingerprint &bytes(QByteArrayView data);
    Fingerprint &text(QStringView value);
    Fingerprint &u8(quint8 value) { return little(value, 1); }
    Fingerprint &i32(qint32 value) { return little(quint32(value), 4); }
    Fingerprint &u32(quint32 value) { return little(value, 4); }
    Fingerprint &i64(qint64 value) { return little(quint64(value), 8); }
    Fingerprint &u64(quint64 value) { return little(value, 8); }
    Fingerprint &flag(bool value) { return little(value ? 1 : 0, 1); }
    Fingerprint &enumeration(quint64 index) { return little(index, 8); }
    Fingerprint &optionalText(const std::optional<QString> &value);
    Fingerprint &optionalU32(const std::optional<quint32> &value);
    Fingerprint &optionalU8(const std::optional<quint8> &value);

    // The hash of everything fed so far; the stream may go on afterwards.
    quint64 finish() const;

private:
    // Fields are gathered in a buffer and hashed a block of whole words at a time: the many
    // short fields of a post would otherwise each pay for a call into the rounds.
    static constexpr int blockBytes = 512;

    Fingerprint &little(quint64 value, int width)
    {
        if (m_used + 8 > blockBytes)
            flush();
        for (int i = 0; i < 8; ++i)
            m_block[m_used + i] = uchar(value >> (8 * i));
        m_used += width;
        if (m_used == blockBytes)
            flush();
        return *this;
    }
    void put(uchar b)
    {
        m_block[m_used++] = b;
        if (m_used == blockBytes)
            flush();
    }
    // Hashes the whole words of the block and keeps the rest at its start.
    void flush();

    quint64 m_v[4];
    quint64 m_hashed = 0; // bytes already through the rounds
    int m_used = 0;
    uchar m_block[blockBytes];
};

// SipHash-1-3 of one byte string under the 128-bit key (k0, k1): the fingerprint's rounds, used
// whole where a hash names something (the artwork cache's file names, a run's token).
inline quint64 sipHash13(QByteArrayView data, quint64 k0 = 0, quint64 k1 = 0)
{
    return Fingerprint(k0, k1).bytes(data).finish();
}

// One view's last posted fingerprint. A swap that returns the value put in means "unchanged";
// 0 never counts as unchanged, so a fresh cell always lets the first post through.
class FingerprintCell {
public:
    // True when `value` is not 0 and equals what the cell held; the cell holds `value` after.
    bool unchanged(quint64 value) { return m_value.exchange(value) == value && value != 0; }
    quint64 value() const { return m_value.load(); }
    void clear() { m_value.store(0); }

private:
    std::atomic<quint64> m_value{0};
};

} // namespace corvale
