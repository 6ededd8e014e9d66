// An opaque image's pixels copied once into a 32-bpp DIB section, so that painting it is
// a plain BitBlt instead of a GDI+ draw. Images with an alpha channel get none: they are
// blended over what lies under them, which a copy cannot do.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "framework/handles.h"

namespace skin {

// The image drawn once by GDI+ at its natural size (the same draw a button's paint would
// make) into a new top-down 32-bpp DIB section; empty for an image with alpha, a
// zero-sized one, or when the section or the draw cannot be made.
fw::UniqueGdiObject MakeOpaquePixels(Gdiplus::Image& image);

} // namespace skin
