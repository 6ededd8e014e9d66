#include "skin/ready_face.h"

#include <new>

#include "skin/bitmap_paint.h"
#include "skin/png_decode.h"

namespace skin {

std::unique_ptr<ReadyFace> DecodeReadyFace(HINSTANCE module, UINT id) noexcept {
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    const DWORD size = resource ? ::SizeofResource(module, resource) : 0;
    HGLOBAL loaded = size ? ::LoadResource(module, resource) : nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(loaded ? ::LockResource(loaded) : nullptr);
    std::unique_ptr<ReadyFace> face(bytes ? new (std::nothrow) ReadyFace : nullptr);
    if (!face) return nullptr;
    // The bitmap is made once the decoder knows the size, and the rows go straight into it.
    const auto intoANewBitmap = [&face](std::uint32_t width, std::uint32_t height) -> std::uint8_t* {
        void* bits = nullptr;
        face->bitmap = MakeTopDownDib(static_cast<int>(width), static_cast<int>(height), &bits);
        if (!face->bitmap) return nullptr;
        face->width = width;
        face->height = height;
        face->bits = static_cast<std::uint8_t*>(bits);
        return face->bits;
    };
    try {
        // The executable's own artwork: its chunks' CRC-32s show it intact (png_decode.h).
        if (DecodePngTo(bytes, size, intoANewBitmap, PngChecks::ChunkCrcsOnly)) return face;
    } catch (const std::bad_alloc&) {
        // GDI+ decodes the face instead.
    }
    return nullptr;
}

} // namespace skin
