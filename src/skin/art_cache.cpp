#include "skin/art_cache.h"

#include <utility>

#include "skin/gdiplus_png.h"
#include "skin/opaque_pixels.h"

namespace skin {

ArtCache& ArtCache::Instance() noexcept {
    static ArtCache cache;
    return cache;
}

Gdiplus::Image* ArtCache::Find(HINSTANCE module, UINT id) const noexcept {
    for (const Entry& e : m_entries)
        if (e.module == module && e.id == id) return e.image.get();
    return nullptr;
}

Gdiplus::Image* ArtCache::Get(HINSTANCE module, UINT id) {
    if (Gdiplus::Image* held = Find(module, id)) return held;
    ++m_decodes;
    std::unique_ptr<Gdiplus::Image> image = LoadPngImage(module, id);
    if (!image) return nullptr;
    fw::UniqueGdiObject pixels = MakeOpaquePixels(*image);
    m_entries.push_back({module, id, std::move(image), std::move(pixels)});
    return m_entries.back().image.get();
}

HBITMAP ArtCache::OpaquePixels(const Gdiplus::Image* image) const noexcept {
    if (!image) return nullptr;
    for (const Entry& e : m_entries)
        if (e.image.get() == image) return static_cast<HBITMAP>(e.opaquePixels.get());
    return nullptr;
}

void ArtCache::Release() noexcept { m_entries.clear(); }

} // namespace skin
