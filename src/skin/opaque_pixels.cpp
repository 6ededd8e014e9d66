#include "skin/opaque_pixels.h"

#include "skin/gdiplus_png.h"

namespace skin {

fw::UniqueGdiObject MakeOpaquePixels(Gdiplus::Image& image) {
    if (Gdiplus::IsAlphaPixelFormat(image.GetPixelFormat())) return {};
    const int width = ImageWidth(&image);
    const int height = ImageHeight(&image);
    if (width <= 0 || height <= 0) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down: row y of the image is row y of the bits
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    fw::UniqueGdiObject pixels(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!pixels || !bits) return {};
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
