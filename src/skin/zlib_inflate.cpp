#include "skin/zlib_inflate.h"

#include <cstring>

namespace skin {

namespace {

constexpr int kMaxCodeBits = 15;
// Codes up to this many bits are decoded by one table look-up.
constexpr int kFastBits = 9;
constexpr int kLiteralCodes = 288;
constexpr int kDistanceCodes = 32;

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the code lengths of the code-length alphabet.
constexpr std::uint8_t kCodeLengthOrder[19] = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Bits are taken least significant first. Past the end of the input the buffer is fed
// zero bytes, counted, so that a stream that used them is caught (Overrun).
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    void Refill() noexcept {
        if (m_count <= 56 && m_size - m_pos >= 8) {
            // Whole bytes up to 56 bits or more from one 8-byte load. Bits of the byte after
            // them land above m_count; the next refill puts the same bits there again.
            std::uint64_t next = 0;
            for (int i = 0; i < 8; ++i)
                next |= std::uint64_t{m_data[m_pos + i]} << (8 * i);
            m_bits |= next << m_count;
            const int bytes = (63 - m_count) >> 3;
            m_pos += static_cast<std::size_t>(bytes);
            m_count += bytes * 8;
            return;
        }
        while (m_count <= 56) {
            std::uint64_t byte = 0;
            if (m_pos < m_size)
                byte = m_data[m_pos++];
            else
                ++m_padding;
            m_bits |= byte << m_count;
            m_count += 8;
        }
    }
    // Up to 32 bits; the buffer must hold them (Refill first).
    std::uint32_t Peek(int n) const noexcept {
        return static_cast<std::uint32_t>(m_bits & ((1ull << n) - 1));
    }
    void Drop(int n) noexcept {
        m_bits >>= n;
        m_count -= n;
    }
    std::uint32_t Take(int n) noexcept {
        if (m_count < n) Refill();
        const std::uint32_t v = Peek(n);
        Drop(n);
        return v;
    }
    // Whether more bits were taken than the input has.
    bool Overrun() const noexcept { return static_cast<std::size_t>(m_count) < m_padding * 8; }
    void AlignToByte() noexcept { Drop(m_count % 8); }
    // After AlignToByte: the next `n` whole bytes of the stream, or false when the input
    // ends first.
    bool CopyBytes(std::uint8_t* out, std::size_t n) noexcept {
        while (n > 0 && m_count >= 8) {
            *out++ = static_cast<std::uint8_t>(Take(8));
            --n;
        }
        if (Overrun()) return false;
        if (n == 0) return true;
        // The buffer is empty; drop the bits of the next byte that a wide load left above it.
        m_bits = 0;
        if (n > m_size - m_pos) return false;
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    std::uint64_t BitsLeft() const noexcept { return m_count; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::size_t m_padding = 0;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};

std::uint32_t ReverseBits(std::uint32_t v, int n) noexcept {
    std::uint32_t r = 0;
    for (int i = 0; i < n; ++i, v >>= 1)
        r = (r << 1) | (v & 1);
    return r;
}

// A canonical Huffman code (RFC 1951, 3.2.2): short codes through a table indexed by the
// next kFastBits input bits, longer ones by walking the code lengths.
class Huffman {
public:
    // False for an over-subscribed set of lengths; an incomplete set is accepted (its
    // unused codes fail when met).
    bool Build(const std::uint8_t* lengths, int count) noexcept {
        int perLength[kMaxCodeBits + 1] = {};
        for (int i = 0; i < count; ++i)
            ++perLength[lengths[i]];
        perLength[0] = 0;
        int left = 1;
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            left = (left << 1) - perLength[len];
            if (left < 0) return false;
        }
        int code = 0;
        int index = 0;
        int next[kMaxCodeBits + 1] = {};
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            m_firstCode[len] = code;
            m_firstIndex[len] = index;
            m_count[len] = perLength[len];
            next[len] = index;
            code = (code + perLength[len]) << 1;
            index += perLength[len];
        }
        std::memset(m_fast, 0, sizeof m_fast);
        for (int symbol = 0; symbol < count; ++symbol) {
            const int len = lengths[symbol];
            if (len == 0) continue;
            const int slot = next[len]++;
            m_symbols[slot] = static_cast<std::uint16_t>(symbol);
            if (len <= kFastBits) {
                const std::uint32_t reversed =
                    ReverseBits(m_firstCode[len] + (slot - m_firstIndex[len]), len);
                for (std::uint32_t i = reversed; i < (1u << kFastBits); i += 1u << len)
                    m_fast[i] = static_cast<std::uint16_t>((len << 9) | symbol);
            }
        }
        return true;
    }

    // The next symbol, or -1 for a code this set does not have.
    int Decode(BitReader& bits) const noexcept {
        bits.Refill();
        const std::uint16_t entry = m_fast[bits.Peek(kFastBits)];
        if (entry) {
            bits.Drop(entry >> 9);
            return entry & 0x1FF;
        }
        const std::uint32_t next = bits.Peek(kMaxCodeBits);
        std::uint32_t code = 0;
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            code = (code << 1) | ((next >> (len - 1)) & 1);
            const int offset = static_cast<int>(code) - m_firstCode[len];
            if (offset >= 0 && offset < m_count[len]) {
                bits.Drop(len);
                return m_symbols[m_firstIndex[len] + offset];
            }
        }
        return -1;
    }

private:
    std::uint16_t m_fast[1 << kFastBits] = {}; // (length << 9) | symbol; 0 for none
    int m_firstCode[kMaxCodeBits + 1] = {};
    int m_firstIndex[kMaxCodeBits + 1] = {};
    int m_count[kMaxCodeBits + 1] = {};
    std::uint16_t m_symbols[kLiteralCodes] = {};
};

class Inflater {
public:
    Inflater(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize)
        : m_bits(in, inSize), m_out(out), m_outSize(outSize) {}

    bool Run() noexcept {
        const std::uint32_t cmf = m_bits.Take(8);
        const std::uint32_t flg = m_bits.Take(8);
        if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20)) return false;
        bool last = false;
        while (!last) {
            last = m_bits.Take(1) != 0;
            const std::uint32_t type = m_bits.Take(2);
            bool ok = false;
            if (type == 0)
                ok = Stored();
            else if (type == 1)
                ok = FixedBlock();
            else if (type == 2)
                ok = DynamicBlock();
            if (!ok || m_bits.Overrun()) return false;
        }
        if (m_written != m_outSize) return false;
        m_bits.AlignToByte();
        std::uint8_t sum[4];
        if (!m_bits.CopyBytes(sum, 4)) return false;
        const std::uint32_t expected = (std::uint32_t{sum[0]} << 24) | (std::uint32_t{sum[1]} << 16) |
                                       (std::uint32_t{sum[2]} << 8) | sum[3];
        return Adler32() == expected;
    }

private:
    bool Stored() noexcept {
        m_bits.AlignToByte();
        std::uint8_t header[4];
        if (!m_bits.CopyBytes(header, 4)) return false;
        const std::size_t len = header[0] | (header[1] << 8);
        const std::size_t nlen = header[2] | (header[3] << 8);
        if ((len ^ 0xFFFF) != nlen || len > m_outSize - m_written) return false;
        if (!m_bits.CopyBytes(m_out + m_written, len)) return false;
        m_written += len;
        return true;
    }

    bool FixedBlock() noexcept {
        std::uint8_t lengths[kLiteralCodes + kDistanceCodes];
        std::memset(lengths, 8, 144);
        std::memset(lengths + 144, 9, 112);
        std::memset(lengths + 256, 7, 24);
        std::memset(lengths + 280, 8, 8);
        std::memset(lengths + kLiteralCodes, 5, kDistanceCodes);
        return m_literals.Build(lengths, kLiteralCodes) &&
               m_distances.Build(lengths + kLiteralCodes, kDistanceCodes) && Codes();
    }

    bool DynamicBlock() noexcept {
        const int literals = static_cast<int>(m_bits.Take(5)) + 257;
        const int distances = static_cast<int>(m_bits.Take(5)) + 1;
        const int lengthCodes = static_cast<int>(m_bits.Take(4)) + 4;
        if (literals > 286 || distances > 30) return false;
        std::uint8_t codeLengths[19] = {};
        for (int i = 0; i < lengthCodes; ++i)
            codeLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(m_bits.Take(3));
        Huffman lengthCode;
        if (!lengthCode.Build(codeLengths, 19)) return false;

        std::uint8_t lengths[kLiteralCodes + kDistanceCodes] = {};
        const int total = literals + distances;
        for (int n = 0; n < total;) {
            const int symbol = lengthCode.Decode(m_bits);
            if (symbol < 0 || m_bits.Overrun()) return false;
            if (symbol < 16) {
                lengths[n++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value = 0;
            int repeat = 0;
            if (symbol == 16) {
                if (n == 0) return false;
                value = lengths[n - 1];
                repeat = 3 + static_cast<int>(m_bits.Take(2));
            } else if (symbol == 17) {
                repeat = 3 + static_cast<int>(m_bits.Take(3));
            } else {
                repeat = 11 + static_cast<int>(m_bits.Take(7));
            }
            if (repeat > total - n) return false;
            std::memset(lengths + n, value, static_cast<std::size_t>(repeat));
            n += repeat;
        }
        if (lengths[256] == 0) return false; // a block needs its end code
        std::uint8_t distanceLengths[kDistanceCodes] = {};
        std::memcpy(distanceLengths, lengths + literals, static_cast<std::size_t>(distances));
        return m_literals.Build(lengths, literals) && m_distances.Build(distanceLengths, kDistanceCodes) &&
               Codes();
    }

    // The compressed data of one block, up to its end code.
    bool Codes() noexcept {
        for (;;) {
            const int symbol = m_literals.Decode(m_bits);
            if (symbol < 0) return false;
            if (symbol < 256) {
                if (m_written == m_outSize) return false;
                m_out[m_written++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            if (symbol == 256) return true;
            const int lengthIndex = symbol - 257;
            if (lengthIndex >= 29) return false;
            const std::size_t length = kLengthBase[lengthIndex] + m_bits.Take(kLengthExtra[lengthIndex]);
            const int distanceIndex = m_distances.Decode(m_bits);
            if (distanceIndex < 0 || distanceIndex >= 30) return false;
            const std::size_t distance =
                kDistanceBase[distanceIndex] + m_bits.Take(kDistanceExtra[distanceIndex]);
            if (m_bits.Overrun()) return false;
            if (distance > m_written || length > m_outSize - m_written) return false;
            std::uint8_t* to = m_out + m_written;
            const std::uint8_t* from = to - distance;
            std::size_t i = 0;
            // Source and destination overlap when distance < length: chunks no longer than
            // the distance read only bytes written before them.
            if (distance >= 8)
                for (; i + 8 <= length; i += 8)
                    std::memcpy(to + i, from + i, 8);
            else if (distance >= 4)
                for (; i + 4 <= length; i += 4)
                    std::memcpy(to + i, from + i, 4);
            for (; i < length; ++i)
                to[i] = from[i];
            m_written += length;
        }
    }

    std::uint32_t Adler32() const noexcept {
        constexpr std::uint32_t kMod = 65521;
        std::uint32_t a = 1, b = 0;
        std::size_t i = 0;
        while (i < m_written) {
            // 5552 bytes keep b below 2^32 before the reduction.
            const std::size_t end = i + 5552 < m_written ? i + 5552 : m_written;
            for (; i < end; ++i) {
                a += m_out[i];
                b += a;
            }
            a %= kMod;
            b %= kMod;
        }
        return (b << 16) | a;
    }

    BitReader m_bits;
    std::uint8_t* m_out;
    std::size_t m_outSize;
    std::size_t m_written = 0;
    Huffman m_literals;
    Huffman m_distances;
};

} // namespace

bool ZlibInflate(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
    Inflater inflater(in, inSize, out, outSize);
    return inflater.Run();
}

} // namespace skin
