// The window-free PNG decoder: images of both colour types through every row filter and
// every kind of deflate block (made here with zlib's compressor), and malformed files, the
// image data's among them, that must be refused without reading out of bounds.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "skin/png_decode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Blocks { Stored, Fixed, Dynamic };

Bytes Compress(const Bytes& data, Blocks blocks) {
    z_stream z{};
    const int level = blocks == Blocks::Stored ? 0 : 9;
    const int strategy = blocks == Blocks::Fixed ? Z_FIXED : Z_DEFAULT_STRATEGY;
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The deflate block types in a zlib stream that holds exactly one block.
int FirstBlockType(const Bytes& zlibStream) { return (zlibStream[2] >> 1) & 3; }

void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void AddChunk(Bytes& png, const std::string& type, const Bytes& body) {
    Put32(png, static_cast<std::uint32_t>(body.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes Header(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour,
             std::uint8_t interlace = 0) {
    Bytes body;
    Put32(body, width);
    Put32(body, height);
    body.insert(body.end(), {depth, colour, 0, 0, interlace});
    return body;
}

const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

Bytes Png(const Bytes& header, const Bytes& idat) {
    Bytes png = kSignature;
    AddChunk(png, "IHDR", header);
    AddChunk(png, "IDAT", idat);
    AddChunk(png, "IEND", {});
    return png;
}

int PaethPredictor(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// Filters every row with `filter` (0 to 4), the encoder's side of RFC 2083.
Bytes FilterRows(const Bytes& pixels, std::size_t stride, std::size_t bpp, std::uint8_t filter) {
    Bytes out;
    for (std::size_t y = 0; y * stride < pixels.size(); ++y) {
        const std::uint8_t* row = &pixels[y * stride];
        const std::uint8_t* up = y ? row - stride : nullptr;
        out.push_back(filter);
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0,
                      c = up && i >= bpp ? up[i - bpp] : 0;
            const int predictor[5] = {0, a, b, (a + b) / 2, PaethPredictor(a, b, c)};
            out.push_back(static_cast<std::uint8_t>(row[i] - predictor[filter]));
        }
    }
    return out;
}

// Pixels with repeats (so that zlib compresses them with the block type asked for) and
// opaque, transparent and half-transparent alpha values.
Bytes TestPixels(std::uint32_t width, std::uint32_t height, std::size_t bpp) {
    Bytes px(width * height * bpp);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::size_t c = 0; c < bpp; ++c)
                px[(y * width + x) * bpp + c] = static_cast<std::uint8_t>((x / 4) * 29 + y * 13 + c * 71);
    if (bpp == 4) {
        px[3] = 0;
        px[7] = 255;
        px[11] = 128;
        px[15] = 1;
    }
    return px;
}

// Straight RGB(A) to premultiplied BGRA, rounded to nearest.
Bytes ExpectedBgra(const Bytes& px, std::size_t bpp) {
    Bytes out;
    for (std::size_t i = 0; i < px.size(); i += bpp) {
        const int a = bpp == 4 ? px[i + 3] : 255;
        for (int c : {2, 1, 0})
            out.push_back(static_cast<std::uint8_t>((px[i + c] * a + 127) / 255));
        out.push_back(static_cast<std::uint8_t>(a));
    }
    return out;
}

TEST(PngDecode, BothColourTypesThroughEveryFilterAndEveryBlockType) {
    constexpr std::uint32_t width = 37, height = 11;
    bool seen[4] = {}; // zlib picks fixed codes over dynamic ones for some small inputs
    for (std::uint8_t colour : {2, 6}) {
        const std::size_t bpp = colour == 6 ? 4 : 3;
        const Bytes pixels = TestPixels(width, height, bpp);
        for (std::uint8_t filter = 0; filter <= 4; ++filter) {
            for (Blocks blocks : {Blocks::Stored, Blocks::Fixed, Blocks::Dynamic}) {
                SCOPED_TRACE("colour " + std::to_string(colour) + ", filter " + std::to_string(filter) +
                             ", blocks " + std::to_string(static_cast<int>(blocks)));
                const Bytes idat = Compress(FilterRows(pixels, width * bpp, bpp, filter), blocks);
                seen[FirstBlockType(idat)] = true;
                const Bytes png = Png(Header(width, height, 8, colour), idat);
                skin::BgraImage image;
                ASSERT_TRUE(skin::DecodePng(png.data(), png.size(), image));
                EXPECT_EQ(image.width, width);
                EXPECT_EQ(image.height, height);
                EXPECT_EQ(image.pixels, ExpectedBgra(pixels, bpp));
            }
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "stored, fixed and dynamic blocks were all decoded";
}

// Pseudo-random pixels, where the predictors wrap around and the Paeth predictor's ties
// (left against above, above against upper left) come up, through every filter.
TEST(PngDecode, NoisyPixelsThroughEveryFilter) {
    constexpr std::uint32_t width = 64, height = 48;
    Bytes pixels(width * height * 4);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : pixels) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    for (std::uint8_t filter = 0; filter <= 4; ++filter) {
        SCOPED_TRACE("filter " + std::to_string(filter));
        const Bytes png = Png(Header(width, height, 8, 6),
                              Compress(FilterRows(pixels, width * 4, 4, filter), Blocks::Dynamic));
        skin::BgraImage image;
        ASSERT_TRUE(skin::DecodePng(png.data(), png.size(), image));
        EXPECT_EQ(image.pixels, ExpectedBgra(pixels, 4));
    }
}

TEST(PngDecode, MixedFiltersSplitDataAndLongMatchesOfALargerImage) {
    constexpr std::uint32_t width = 300, height = 200;
    Bytes pixels(width * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(y * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x ^ y), p[3] = x < 150 ? 255 : static_cast<std::uint8_t>(y);
        }
    Bytes filtered;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each row filtered on its own, against the true row above.
        const Bytes two(pixels.begin() + (y ? y - 1 : 0) * width * 4, pixels.begin() + (y + 1) * width * 4);
        const Bytes rows = FilterRows(two, width * 4, 4, static_cast<std::uint8_t>(y % 5));
        filtered.insert(filtered.end(), rows.end() - (width * 4 + 1), rows.end());
    }
    // Dynamic codes, and a run of stored blocks (at most 64 KiB each) one after another.
    for (Blocks blocks : {Blocks::Dynamic, Blocks::Stored}) {
        const Bytes idat = Compress(filtered, blocks);
        ASSERT_EQ(FirstBlockType(idat), static_cast<int>(blocks));
        Bytes png = kSignature;
        AddChunk(png, "IHDR", Header(width, height, 8, 6));
        AddChunk(png, "tEXt", {'a', 0, 'b'});
        for (std::size_t at = 0; at < idat.size(); at += 1000)
            AddChunk(png, "IDAT", Bytes(idat.begin() + at, idat.begin() + std::min(at + 1000, idat.size())));
        AddChunk(png, "IEND", {});
        skin::BgraImage image;
        ASSERT_TRUE(skin::DecodePng(png.data(), png.size(), image));
        EXPECT_EQ(image.pixels, ExpectedBgra(pixels, 4));
    }
}

// A valid 5 x 3 RGBA file and what to break in it.
struct Malformed {
    const char* what;
    Bytes file;
    bool inItsData = false; // the chunks check out; the image data does not
};

std::vector<Malformed> MalformedFiles() {
    const Bytes pixels = TestPixels(5, 3, 4);
    const Bytes raw = FilterRows(pixels, 20, 4, 0);
    const Bytes idat = Compress(raw, Blocks::Dynamic);
    const Bytes good = Png(Header(5, 3, 8, 6), idat);
    std::vector<Malformed> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"signature only", kSignature});
    for (std::size_t cut : {9u, 20u, 33u, 40u, 60u})
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(cut))});
    cases.push_back({"no IEND", Bytes(good.begin(), good.end() - 12)});
    Bytes badCrc = good;
    badCrc[8 + 8 + 13] ^= 1;
    cases.push_back({"bad IHDR CRC", badCrc});
    Bytes hugeLength = good;
    hugeLength[8 + 25 + 0] = 0x7F; // the IDAT length
    cases.push_back({"IDAT length past the end", hugeLength});
    Bytes bigLength = good;
    bigLength[8 + 25 + 3] = static_cast<std::uint8_t>(bigLength[8 + 25 + 3] + 1);
    cases.push_back({"IDAT length one too long", bigLength});
    cases.push_back({"too wide", Png(Header(skin::kMaxPngSide + 1, 1, 8, 6), idat)});
    cases.push_back({"too many pixels", Png(Header(5000, 5000, 8, 6), idat)});
    cases.push_back({"4 billion wide", Png(Header(0xFFFFFFFFu, 3, 8, 6), idat)});
    cases.push_back({"zero height", Png(Header(5, 0, 8, 6), idat)});
    cases.push_back({"palette image", Png(Header(5, 3, 8, 3), idat)});
    cases.push_back({"16-bit", Png(Header(5, 3, 16, 6), idat)});
    cases.push_back({"grey", Png(Header(5, 3, 8, 0), idat)});
    cases.push_back({"interlaced", Png(Header(5, 3, 8, 6, 1), idat)});
    cases.push_back({"pixels for a taller image", Png(Header(5, 4, 8, 6), idat), true});
    cases.push_back({"pixels for a smaller image", Png(Header(5, 2, 8, 6), idat), true});
    cases.push_back({"no IDAT", [] {
                         Bytes png = kSignature;
                         AddChunk(png, "IHDR", Header(5, 3, 8, 6));
                         AddChunk(png, "IEND", {});
                         return png;
                     }()});
    cases.push_back({"IHDR not first", [&] {
                         Bytes png = kSignature;
                         AddChunk(png, "tEXt", {'a', 0});
                         AddChunk(png, "IHDR", Header(5, 3, 8, 6));
                         AddChunk(png, "IDAT", idat);
                         AddChunk(png, "IEND", {});
                         return png;
                     }()});
    cases.push_back({"IDAT chunks apart", [&] {
                         Bytes png = kSignature;
                         AddChunk(png, "IHDR", Header(5, 3, 8, 6));
                         AddChunk(png, "IDAT", Bytes(idat.begin(), idat.begin() + 10));
                         AddChunk(png, "tEXt", {'a', 0});
                         AddChunk(png, "IDAT", Bytes(idat.begin() + 10, idat.end()));
                         AddChunk(png, "IEND", {});
                         return png;
                     }()});
    for (const char* colourChunk : {"gAMA", "iCCP", "tRNS", "cHRM"}) {
        Bytes png = kSignature;
        AddChunk(png, "IHDR", Header(5, 3, 8, 6));
        AddChunk(png, colourChunk, {0, 0, 0, 1});
        AddChunk(png, "IDAT", idat);
        AddChunk(png, "IEND", {});
        cases.push_back({colourChunk, png});
    }
    Bytes unknownCritical = kSignature;
    AddChunk(unknownCritical, "IHDR", Header(5, 3, 8, 6));
    AddChunk(unknownCritical, "ABCD", {});
    AddChunk(unknownCritical, "IDAT", idat);
    AddChunk(unknownCritical, "IEND", {});
    cases.push_back({"unknown critical chunk", unknownCritical});
    Bytes badFilter = raw;
    badFilter[20 + 1] = 5;
    cases.push_back({"filter type 5", Png(Header(5, 3, 8, 6), Compress(badFilter, Blocks::Fixed)), true});
    Bytes badAdler = idat;
    badAdler.back() ^= 1;
    cases.push_back({"bad Adler-32", Png(Header(5, 3, 8, 6), badAdler), true});
    Bytes badZlibHeader = idat;
    badZlibHeader[0] = 0x79; // compression method 9
    cases.push_back({"bad zlib header", Png(Header(5, 3, 8, 6), badZlibHeader), true});
    cases.push_back({"IDAT cut short", Png(Header(5, 3, 8, 6), Bytes(idat.begin(), idat.end() - 6)), true});
    return cases;
}

TEST(PngDecode, MalformedFilesAreRefusedAndLeaveNothing) {
    for (const Malformed& c : MalformedFiles()) {
        SCOPED_TRACE(c.what);
        // An exact-size heap copy, so that AddressSanitizer sees any read past the end.
        std::uint8_t* copy = static_cast<std::uint8_t*>(std::malloc(c.file.size() + 1));
        std::copy(c.file.begin(), c.file.end(), copy);
        skin::BgraImage image;
        image.width = 9;
        EXPECT_FALSE(skin::DecodePng(copy, c.file.size(), image));
        EXPECT_EQ(image.width, 0u);
        EXPECT_TRUE(image.pixels.empty());
        std::free(copy);
    }
}

// Into memory the caller hands out: asked once, with the image's size, and only for a file
// whose chunks check out (its data then inflates into it); the pixels are those DecodePng
// gives. A refusal fails the decode.
TEST(PngDecode, IntoTheCallersMemory) {
    constexpr std::uint32_t width = 37, height = 11;
    const Bytes pixels = TestPixels(width, height, 4);
    const Bytes png =
        Png(Header(width, height, 8, 6), Compress(FilterRows(pixels, width * 4, 4, 4), Blocks::Dynamic));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
    Bytes memory;
    const auto allocate = [&](std::uint32_t w, std::uint32_t h) {
        asked.emplace_back(w, h);
        memory.assign(std::size_t{w} * h * 4, 0xCD);
        return memory.data();
    };
    ASSERT_TRUE(skin::DecodePngTo(png.data(), png.size(), allocate));
    EXPECT_EQ(asked, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{width, height}}));
    EXPECT_EQ(memory, ExpectedBgra(pixels, 4));

    asked.clear();
    EXPECT_FALSE(skin::DecodePngTo(png.data(), png.size(), [&](std::uint32_t w, std::uint32_t h) {
        asked.emplace_back(w, h);
        return static_cast<std::uint8_t*>(nullptr);
    }));
    EXPECT_EQ(asked.size(), 1u);

    for (const Malformed& c : MalformedFiles()) {
        SCOPED_TRACE(c.what);
        asked.clear();
        EXPECT_FALSE(skin::DecodePngTo(c.file.data(), c.file.size(), allocate));
        EXPECT_EQ(asked.size(), c.inItsData ? 1u : 0u) << "memory is asked for once the chunks check out";
    }
    EXPECT_FALSE(skin::DecodePngTo(png.data(), png.size(), nullptr));
}

// With the chunks' CRC-32s as the only check (the executable's own artwork): every bit of
// the stored image data flipped is still refused, by its chunk's CRC-32; a wrong Adler-32
// under a CRC-32 that vouches for it, which only the sum catches, then goes through with the
// pixels as encoded; every other malformed file is refused as before.
TEST(PngDecode, WithTheChunkCrcsAloneEveryChangedStoredBitIsStillRefused) {
    Bytes memory;
    const auto allocate = [&memory](std::uint32_t w, std::uint32_t h) {
        memory.assign(std::size_t{w} * h * 4, 0xCD);
        return memory.data();
    };
    for (const Malformed& c : MalformedFiles()) {
        SCOPED_TRACE(c.what);
        const bool onlyTheSumIsWrong = std::string(c.what) == "bad Adler-32";
        EXPECT_EQ(skin::DecodePngTo(c.file.data(), c.file.size(), allocate, skin::PngChecks::ChunkCrcsOnly),
                  onlyTheSumIsWrong);
        if (onlyTheSumIsWrong) {
            EXPECT_EQ(memory, ExpectedBgra(TestPixels(5, 3, 4), 4));
        }
    }

    constexpr std::uint32_t width = 24, height = 8;
    const Bytes pixels = TestPixels(width, height, 4);
    const Bytes idat = Compress(FilterRows(pixels, width * 4, 4, 0), Blocks::Dynamic);
    const Bytes png = Png(Header(width, height, 8, 6), idat);
    ASSERT_TRUE(skin::DecodePngTo(png.data(), png.size(), allocate, skin::PngChecks::ChunkCrcsOnly));
    EXPECT_EQ(memory, ExpectedBgra(pixels, 4));
    const std::size_t idatData = kSignature.size() + 12 + 13 + 8; // past IHDR, IDAT's length and type
    for (std::size_t bit = 0; bit < idat.size() * 8; ++bit) {
        Bytes flipped = png;
        flipped[idatData + bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EXPECT_FALSE(
            skin::DecodePngTo(flipped.data(), flipped.size(), allocate, skin::PngChecks::ChunkCrcsOnly))
            << "bit " << bit << " flipped";
    }
}

// Every truncation and every single-bit flip of the image data's zlib stream (the chunk's
// CRC made to match, so that each reaches the inflate), for each block type: a stream is
// accepted only whole (a flip can hit the unused bits before the checksum) and then gives
// the pixels exactly; every other one is refused and leaves no image.
TEST(PngDecode, EveryTruncationAndBitFlipOfTheImageData) {
    constexpr std::uint32_t width = 24, height = 8;
    const Bytes pixels = TestPixels(width, height, 4);
    const Bytes expected = ExpectedBgra(pixels, 4);
    const Bytes raw = FilterRows(pixels, width * 4, 4, 4);
    for (Blocks blocks : {Blocks::Stored, Blocks::Fixed, Blocks::Dynamic}) {
        SCOPED_TRACE("block type " + std::to_string(static_cast<int>(blocks)));
        const Bytes z = Compress(raw, blocks);
        auto decode = [&](std::size_t size, std::size_t flippedBit, skin::BgraImage& image) {
            Bytes idat(z.begin(), z.begin() + static_cast<long>(size));
            if (flippedBit < size * 8)
                idat[flippedBit / 8] =
                    static_cast<std::uint8_t>(idat[flippedBit / 8] ^ (1u << (flippedBit % 8)));
            const Bytes png = Png(Header(width, height, 8, 6), idat);
            return skin::DecodePng(png.data(), png.size(), image);
        };
        skin::BgraImage image;
        for (std::size_t size = 0; size < z.size(); ++size) {
            EXPECT_FALSE(decode(size, SIZE_MAX, image)) << "cut to " << size << " bytes";
            EXPECT_TRUE(image.pixels.empty());
        }
        ASSERT_TRUE(decode(z.size(), SIZE_MAX, image));
        EXPECT_EQ(image.pixels, expected);
        for (std::size_t bit = 0; bit < z.size() * 8; ++bit) {
            if (decode(z.size(), bit, image)) {
                EXPECT_EQ(image.pixels, expected) << "bit " << bit << " flipped";
            } else {
                EXPECT_TRUE(image.pixels.empty()) << "bit " << bit << " flipped";
            }
        }
    }
}

} // namespace
