// The login face decoded while the process is still starting: a worker thread turns one
// PNG resource into ready pixels (skin/png_decode.h) in memory only, and the UI thread,
// which owns every window and GDI object, waits for them where it shows the face.
#pragma once

#include <windows.h>

#include <memory>

#include "skin/png_decode.h"

namespace skin {

// Starts decoding the PNG resource `id` of `module` on a worker thread. One decode at a
// time: false while a started one has not been taken, when the resource is missing, or
// when the thread cannot start.
bool StartFacePredecode(HINSTANCE module, UINT id) noexcept;

// Waits for the decode started for `id` of `module` and hands its pixels over. Null when
// none was started for this resource, it was taken already, or the decoder refused it (the
// caller then decodes with GDI+).
std::unique_ptr<BgraImage> TakePredecodedFace(HINSTANCE module, UINT id) noexcept;

} // namespace skin
