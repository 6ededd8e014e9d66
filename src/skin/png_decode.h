// A small PNG decoder for the launcher's own artwork, window-free so that it can run on any
// thread: 8-bit RGBA and RGB, not interlaced. Anything else (other colour types and depths,
// interlacing, chunks that would change the colours GDI+ shows, oversized images) and every
// malformed file is refused, and the caller decodes with GDI+ instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace skin {

// Top-down rows of 32-bit pixels, bytes blue, green, red, alpha, colours premultiplied by
// alpha: what a 32-bpp DIB for UpdateLayeredWindow with AC_SRC_ALPHA holds.
struct BgraImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes
};

// Images wider or taller than kMaxPngSide, or with more pixels than kMaxPngPixels, are refused.
inline constexpr std::uint32_t kMaxPngSide = 8192;
inline constexpr std::uint64_t kMaxPngPixels = 4096 * 4096;

// Decodes the PNG file `data` into `out`. False, with `out` empty, when the file is
// malformed or of a kind this decoder leaves to GDI+. May throw std::bad_alloc.
bool DecodePng(const std::uint8_t* data, std::size_t size, BgraImage& out);

// Hands out the memory the pixels go to (laid out as BgraImage::pixels): asked once, when
// the image's size is known and its chunks have checked out (before its data inflates,
// which goes straight into that memory a row at a time), for width * height * 4 bytes that
// stay valid while the decode runs. Null refuses the image.
using PixelAllocator = std::function<std::uint8_t*(std::uint32_t width, std::uint32_t height)>;

// What the decoder checks of a file's integrity. Every chunk's CRC-32 is always checked,
// and it covers the stored bytes; the image data's Adler-32, a sum over the inflated bytes,
// catches only what a faulty encoder wrote and the CRC-32 then vouched for. So the
// executable's own artwork, which our tools wrote, can skip it: it costs a fifth of the decode.
enum class PngChecks {
    ChunkCrcsAndAdler32,
    ChunkCrcsOnly,
};

// Decodes the PNG file `data` into the memory `allocate` hands out. False when the file is
// malformed, of a kind this decoder leaves to GDI+, or refused by `allocate`; whatever was
// written to the memory then means nothing. May throw std::bad_alloc.
bool DecodePngTo(const std::uint8_t* data, std::size_t size, const PixelAllocator& allocate,
                 PngChecks checks = PngChecks::ChunkCrcsAndAdler32);

} // namespace skin
