// The login face decoded while the process is still starting: a worker thread turns one
// PNG resource into ready pixels (skin/png_decode.h), and the UI thread, which owns every
// window and GDI object, waits for them where it shows the face. The pixels go straight
// into the bits of a DIB section the UI thread made for them when it started the decode
// (the header gives the size), so the face reaches UpdateLayeredWindow without a copy;
// the worker calls no GDI function.
#pragma once

#include <windows.h>

#include <memory>

#include <cstdint>

#include "framework/handles.h"

namespace skin {

// Starts decoding the PNG resource `id` of `module` on a worker thread. One decode at a
// time: false while a started one has not been taken, when the resource is missing or its
// header is not one the decoder takes, or when the bitmap or the thread cannot be made.
bool StartFacePredecode(HINSTANCE module, UINT id) noexcept;

// A decoded face: a 32-bpp top-down DIB section holding its pixels, colours premultiplied
// by alpha (laid out as skin::BgraImage's).
struct ReadyFace {
    fw::UniqueGdiObject bitmap;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t* bits = nullptr; // the bitmap's, width * height * 4 bytes
};

// Waits for the decode started for `id` of `module` and hands its pixels over. Null when
// none was started for this resource, it was taken already, or the decoder refused it (the
// caller then decodes with GDI+).
std::unique_ptr<ReadyFace> TakePredecodedFace(HINSTANCE module, UINT id) noexcept;

} // namespace skin
