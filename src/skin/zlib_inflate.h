// Decompression of a zlib stream (a deflate stream in the zlib wrapper) into a buffer of
// known size. Window-free; every malformed or oversized stream is refused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skin {

// Inflates the zlib stream `in` into `out`, which it must fill exactly: fewer bytes, a
// stream that would write past the end, a bad header, a bad code or distance, or a wrong
// Adler-32 checksum all return false (with `out` partly written). Reads nothing outside
// `in` and writes nothing outside `out`.
bool ZlibInflate(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

} // namespace skin
