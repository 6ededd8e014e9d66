#include "skin/ready_face.h"

#include <new>

#include "framework/resource_bytes.h"
#include "skin/bitmap_paint.h"
#include "skin/png_decode.h"

namespace skin {

std::unique_ptr<ReadyFace> DecodeReadyFace(HINSTANCE module, UINT id) noexcept {
    const std::span<const BYTE> png = fw::ResourceBytes(module, L"PNG", id);
    std::unique_ptr<ReadyFace> face(png.empty() ? nullptr : new (std::nothrow) ReadyFace);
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
        if (DecodePngTo(png.data(), png.size(), intoANewBitmap, PngChecks::ChunkCrcsOnly)) return face;
    } catch (const std::bad_alloc&) {
        // GDI+ decodes the face instead.
    }
    return nullptr;
}

} // namespace skin
