#include "skin/png_decode.h"

#include <zlib.h>

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace skin {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourRgba = 6;
constexpr std::size_t kMaxDeflateRatio = 1032;

std::uint32_t BigEndian32(const std::uint8_t* p) noexcept {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// CRC-32 of a chunk's type and data; a chunk is at most 2^31 - 1 bytes, which fits uInt.
std::uint32_t ChunkCrc(const std::uint8_t* typeAndData, std::size_t size) noexcept {
    return static_cast<std::uint32_t>(crc32(0, typeAndData, static_cast<uInt>(size)));
}

// Inflates a zlib stream a row at a time, so that the image is never held twice. A stream
// zlib refuses (bad header, code, distance or, when it is checked, Adler-32), one that ends
// before the last row and one with data past it all fail.
class RowInflater {
public:
    RowInflater(const std::uint8_t* in, uInt inSize, bool checkAdler32) noexcept {
        m_z.next_in = const_cast<Bytef*>(in); // zlib's interface is not const; it only reads
        m_z.avail_in = inSize;
        m_ready = inflateInit(&m_z) == Z_OK;
        if (m_ready && !checkAdler32) m_ready = inflateValidate(&m_z, 0) == Z_OK;
    }
    ~RowInflater() {
        if (m_ready) inflateEnd(&m_z);
    }
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    bool Ready() const noexcept { return m_ready; }

    // Fills `row` with the next `size` bytes of the stream.
    bool Next(std::uint8_t* row, uInt size) noexcept {
        m_z.next_out = row;
        m_z.avail_out = size;
        while (m_z.avail_out != 0) {
            const int status = inflate(&m_z, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                m_ended = true;
                return m_z.avail_out == 0;
            }
            if (status != Z_OK) return false;
        }
        return true;
    }

    // True when the stream (its Adler-32 checked, if asked) ends where the last row did.
    bool EndsHere() noexcept {
        if (m_ended) return true;
        std::uint8_t spare = 0;
        m_z.next_out = &spare;
        m_z.avail_out = 1;
        return inflate(&m_z, Z_FINISH) == Z_STREAM_END && m_z.avail_out == 1;
    }

private:
    z_stream m_z{};
    bool m_ready = false;
    bool m_ended = false;
};

bool IsType(const std::uint8_t* type, const char (&name)[5]) noexcept {
    return std::memcmp(type, name, 4) == 0;
}

// Ancillary chunks after which GDI+ would not show the stored colours as they are
// (gamma, chromaticities, a colour profile, a transparent colour key).
bool ChangesColours(const std::uint8_t* type) noexcept {
    return IsType(type, "gAMA") || IsType(type, "cHRM") || IsType(type, "iCCP") || IsType(type, "tRNS");
}

int Paeth(int a, int b, int c) noexcept {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the row's filter (RFC 2083, 6) in place; `previous` is the unfiltered row above,
// or null for the first row, where the bytes above count as 0. The first pixel of a row,
// whose left neighbour counts as 0, is done apart from the rest.
bool Unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* previous, std::size_t size,
              std::size_t bpp) noexcept {
    if (!previous && filter == 2) filter = 0; // up is 0: nothing to add
    if (!previous && filter == 4) filter = 1; // Paeth of (left, 0, 0) is left
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = bpp; i < size; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < size; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
        return true;
    case 3:
        if (!previous) {
            for (std::size_t i = bpp; i < size; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + (row[i - bpp] >> 1));
            return true;
        }
        for (std::size_t i = 0; i < bpp; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + (previous[i] >> 1));
        for (std::size_t i = bpp; i < size; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + previous[i]) >> 1));
        return true;
    case 4:
        for (std::size_t i = 0; i < bpp; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
        for (std::size_t i = bpp; i < size; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + Paeth(row[i - bpp], previous[i], previous[i - bpp]));
        return true;
    default:
        return false;
    }
}

// Colour times alpha over 255, rounded to nearest, as GDI+ premultiplies.
std::uint8_t Premultiply(std::uint8_t colour, std::uint8_t alpha) noexcept {
    return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

void ToBgra(const std::uint8_t* row, std::uint32_t width, std::size_t bpp, std::uint8_t* out) noexcept {
    if (bpp == 4) {
        // A pixel at a time as one word: opaque and fully transparent pixels, nearly all of
        // the artwork's, need no arithmetic.
        static_assert(std::endian::native == std::endian::little);
        for (std::uint32_t x = 0; x < width; ++x, row += 4, out += 4) {
            std::uint32_t rgba; // red in the low byte, alpha in the high one
            std::memcpy(&rgba, row, 4);
            const std::uint8_t alpha = row[3];
            std::uint32_t bgra = 0;
            if (alpha == 255) {
                bgra = (rgba & 0xFF00FF00u) | ((rgba >> 16) & 0xFFu) | ((rgba & 0xFFu) << 16);
            } else if (alpha != 0) {
                bgra = Premultiply(row[2], alpha) | (std::uint32_t{Premultiply(row[1], alpha)} << 8) |
                       (std::uint32_t{Premultiply(row[0], alpha)} << 16) | (std::uint32_t{alpha} << 24);
            }
            std::memcpy(out, &bgra, 4);
        }
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x, row += 3, out += 4) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
        out[3] = 255;
    }
}

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t bpp = 0; // bytes per pixel
};

bool ReadHeader(const std::uint8_t* data, std::uint32_t length, Header& header) noexcept {
    if (length != 13) return false;
    header.width = BigEndian32(data);
    header.height = BigEndian32(data + 4);
    const std::uint8_t depth = data[8], colour = data[9], compression = data[10], filter = data[11],
                       interlace = data[12];
    if (header.width == 0 || header.height == 0 || header.width > kMaxPngSide ||
        header.height > kMaxPngSide || std::uint64_t{header.width} * header.height > kMaxPngPixels)
        return false;
    if (depth != 8 || (colour != kColourRgb && colour != kColourRgba) || compression != 0 || filter != 0 ||
        interlace != 0)
        return false;
    header.bpp = colour == kColourRgba ? 4 : 3;
    return true;
}

bool Decode(const std::uint8_t* data, std::size_t size, const PixelAllocator& allocate, PngChecks checks) {
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;
    Header header;
    bool haveHeader = false, idatEnded = false, ended = false;
    std::vector<std::uint8_t> compressed;
    std::size_t pos = sizeof kSignature;
    while (!ended) {
        if (size - pos < 12) return false;
        const std::uint32_t length = BigEndian32(data + pos);
        if (length > size - pos - 12) return false;
        const std::uint8_t* type = data + pos + 4;
        const std::uint8_t* body = type + 4;
        if (ChunkCrc(type, length + 4) != BigEndian32(body + length)) return false;
        pos += 12 + std::size_t{length};

        if (!haveHeader) {
            if (!IsType(type, "IHDR") || !ReadHeader(body, length, header)) return false;
            haveHeader = true;
        } else if (IsType(type, "IDAT")) {
            if (idatEnded) return false; // IDAT chunks must follow one another
            compressed.insert(compressed.end(), body, body + length);
        } else if (IsType(type, "IEND")) {
            ended = true;
        } else {
            if (!compressed.empty()) idatEnded = true;
            const bool critical = (type[0] & 0x20) == 0;
            if (IsType(type, "IHDR") || ChangesColours(type)) return false;
            if (critical && !IsType(type, "PLTE")) return false; // a palette is only a hint for RGB
        }
    }
    if (compressed.empty()) return false;

    const std::size_t stride = header.width * header.bpp;
    const std::size_t rawSize = header.height * (stride + 1);
    // Deflate cannot expand data more than about 1032 times: a file whose pixels could
    // not fit in its data is refused before anything is allocated for them.
    if (rawSize / kMaxDeflateRatio > compressed.size() || compressed.size() > UINT_MAX) return false;

    std::uint8_t* const pixels = allocate(header.width, header.height);
    if (!pixels) return false;
    // Two rows, each after its filter byte: the one inflated last and the one above it.
    const std::unique_ptr<std::uint8_t[]> rows(new std::uint8_t[2 * (stride + 1)]);
    std::uint8_t* line = rows.get();
    std::uint8_t* above = rows.get() + stride + 1;
    RowInflater inflater(
        compressed.data(), static_cast<uInt>(compressed.size()), checks == PngChecks::ChunkCrcsAndAdler32);
    if (!inflater.Ready()) return false;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        if (!inflater.Next(line, static_cast<uInt>(stride + 1))) return false;
        if (!Unfilter(line[0], line + 1, y ? above + 1 : nullptr, stride, header.bpp)) return false;
        ToBgra(line + 1, header.width, header.bpp, pixels + std::size_t{y} * header.width * 4);
        std::swap(line, above);
    }
    return inflater.EndsHere();
}

} // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, BgraImage& out) {
    out = BgraImage{};
    if (!data) return false;
    const auto intoOut = [&out](std::uint32_t width, std::uint32_t height) {
        out.width = width;
        out.height = height;
        out.pixels.resize(std::size_t{width} * height * 4);
        return out.pixels.data();
    };
    if (Decode(data, size, intoOut, PngChecks::ChunkCrcsAndAdler32)) return true;
    out = BgraImage{};
    return false;
}

bool DecodePngTo(const std::uint8_t* data, std::size_t size, const PixelAllocator& allocate,
                 PngChecks checks) {
    return data && allocate && Decode(data, size, allocate, checks);
}

} // namespace skin
