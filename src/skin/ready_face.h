// The login face as ready pixels: its PNG resource decoded by the launcher's own decoder
// (skin/png_decode.h) straight into the bits of a 32-bpp top-down DIB section, so that the
// face reaches UpdateLayeredWindow without a copy and without a GDI+ decode.
//
// The decode runs on the thread that shows the face, before any other thread exists, and
// not on a worker: under Wine, once a process has started a second thread its C library
// locks every character read from a file, and Xlib reads its whole compose table that way
// while the first window is made. That costs more than the decode (bench/README.md).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "framework/handles.h"

namespace skin {

// A decoded face: a 32-bpp top-down DIB section holding its pixels, colours premultiplied
// by alpha (laid out as skin::BgraImage's).
struct ReadyFace {
    fw::UniqueGdiObject bitmap;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t* bits = nullptr; // the bitmap's, width * height * 4 bytes
};

// Decodes PNG resource `id` of `module`. Null when the resource is missing, the decoder
// refuses the file, or the bitmap cannot be made: the caller then decodes it with GDI+.
std::unique_ptr<ReadyFace> DecodeReadyFace(HINSTANCE module, UINT id) noexcept;

} // namespace skin
