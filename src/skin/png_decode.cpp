#include "skin/png_decode.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// Inflates the zlib stream `in` into `out`, which it must fill exactly: a stream zlib
// refuses (bad header, code, distance or Adler-32), one that ends early, and one with more
// data than `out` holds all fail. Sizes past uInt are refused (the art is far smaller).
bool Inflate(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) noexcept {
    if (inSize > UINT_MAX || outSize > UINT_MAX) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in); // zlib's interface is not const; it only reads
    z.avail_in = static_cast<uInt>(inSize);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(outSize);
    const int status = inflate(&z, Z_FINISH);
    const bool filled = status == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    return filled;
}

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
    for (std::uint32_t x = 0; x < width; ++x, row += bpp, out += 4) {
        const std::uint8_t alpha = bpp == 4 ? row[3] : 255;
        if (alpha == 255) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        } else {
            out[0] = Premultiply(row[2], alpha);
            out[1] = Premultiply(row[1], alpha);
            out[2] = Premultiply(row[0], alpha);
        }
        out[3] = alpha;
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

bool Decode(const std::uint8_t* data, std::size_t size, const PixelAllocator& allocate) {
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
    if (rawSize / kMaxDeflateRatio > compressed.size()) return false;
    // Left uninitialised: the inflater fills every byte or fails.
    const std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[rawSize]);
    if (!Inflate(compressed.data(), compressed.size(), raw.get(), rawSize)) return false;

    std::uint8_t* const pixels = allocate(header.width, header.height);
    if (!pixels) return false;
    const std::uint8_t* previous = nullptr;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        std::uint8_t* line = raw.get() + y * (stride + 1);
        if (!Unfilter(line[0], line + 1, previous, stride, header.bpp)) return false;
        ToBgra(line + 1, header.width, header.bpp, pixels + std::size_t{y} * header.width * 4);
        previous = line + 1;
    }
    return true;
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
    if (Decode(data, size, intoOut)) return true;
    out = BgraImage{};
    return false;
}

bool ReadPngSize(const std::uint8_t* data, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
    constexpr std::size_t kHeaderEnd = sizeof kSignature + 12 + 13; // signature, IHDR chunk
    if (!data || size < kHeaderEnd || std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;
    const std::uint8_t* type = data + sizeof kSignature + 4;
    Header header;
    if (BigEndian32(type - 4) != 13 || !IsType(type, "IHDR") ||
        ChunkCrc(type, 4 + 13) != BigEndian32(type + 4 + 13) || !ReadHeader(type + 4, 13, header))
        return false;
    width = header.width;
    height = header.height;
    return true;
}

bool DecodePngTo(const std::uint8_t* data, std::size_t size, const PixelAllocator& allocate) {
    return data && allocate && Decode(data, size, allocate);
}

} // namespace skin
