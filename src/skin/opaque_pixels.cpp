#include "skin/opaque_pixels.h"

#include "skin/bitmap_paint.h"
#include "skin/gdiplus_png.h"

namespace skin {

fw::UniqueGdiObject MakeOpaquePixels(Gdiplus::Image& image) {
    if (Gdiplus::IsAlphaPixelFormat(image.GetPixelFormat())) return {};
    const int width = ImageWidth(&image);
    const int height = ImageHeight(&image);
    if (width <= 0 || height <= 0) return {};
    void* bits = nullptr;
    fw::UniqueGdiObject pixels = MakeTopDownDib(width, height, &bits);
    if (!pixels) return {};
    fw::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!dc) return {};
    fw::SelectGuard select(dc.get(), pixels.get());
    Gdiplus::Graphics graphics(dc.get());
    const Gdiplus::Status drawn = graphics.DrawImage(
        &image, Gdiplus::Rect(0, 0, width, height), 0, 0, width, height, Gdiplus::UnitPixel);
    if (drawn != Gdiplus::Ok) return {};
    return pixels;
}

} // namespace skin
