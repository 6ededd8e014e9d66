// The launcher's artwork decoded once per process: every PNG resource that a button or a
// window face shows is decoded on its first request and shared from then on, and an
// opaque one is also copied into a DIB section then (skin/opaque_pixels.h). The images
// and sections belong to the cache; users keep plain handles and pointers and must not
// change them. UI thread only.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "framework/handles.h"

namespace skin {

class ArtCache {
public:
    ArtCache() = default;
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // The process's cache. Whoever shuts GDI+ down calls Release() first.
    static ArtCache& Instance() noexcept;

    // The decoded PNG resource `id` of `module`: decoded on the first request, the same image
    // afterwards. Null when the resource cannot be loaded (not remembered: a later request
    // tries again). An undecodable resource gives a zero-sized image, as LoadPngImage does.
    Gdiplus::Image* Get(HINSTANCE module, UINT id);

    // The pixels of an image Get handed out, as a 32-bpp DIB section to copy from; null
    // for an image with alpha, an undecodable one, or one the cache does not hold.
    HBITMAP OpaquePixels(const Gdiplus::Image* image) const noexcept;

    // Drops every image and section; what was handed out before is dangling afterwards.
    void Release() noexcept;

    std::size_t Size() const noexcept { return m_entries.size(); }
    // Whether the image of `id` of `module` is held.
    bool Holds(HINSTANCE module, UINT id) const noexcept { return Find(module, id) != nullptr; }
    // How many decodes the cache has done since the process started.
    unsigned Decodes() const noexcept { return m_decodes; }

private:
    struct Entry {
        HINSTANCE module;
        UINT id;
        std::unique_ptr<Gdiplus::Image> image;
        fw::UniqueGdiObject opaquePixels;
    };
    Gdiplus::Image* Find(HINSTANCE module, UINT id) const noexcept;

    std::vector<Entry> m_entries;
    unsigned m_decodes = 0;
};

// The shared image of a PNG resource (ArtCache::Instance().Get).
inline Gdiplus::Image* SharedArt(HINSTANCE module, UINT id) { return ArtCache::Instance().Get(module, id); }

} // namespace skin
