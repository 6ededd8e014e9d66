// PNG images from the executable's resources (resource type "PNG") as GDI+ images.
// GDI+ must be running before any of these is used.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "skin/global_memory.h"

// Holds one GDI+ image; empty when m_pImage is null.
class CGdiPlusPng {
public:
    CGdiPlusPng() = default;
    CGdiPlusPng(const CGdiPlusPng&) = delete;
    CGdiPlusPng& operator=(const CGdiPlusPng&) = delete;
    virtual ~CGdiPlusPng() = default;

    std::unique_ptr<Gdiplus::Image> m_pImage;
};

// An image decoded from a copy of a PNG resource. GDI+ reads the data lazily through a
// stream over m_hBuffer, so the block stays allocated and locked while the image lives.
class CGdiPlusPngResource : public CGdiPlusPng {
public:
    CGdiPlusPngResource() = default;
    ~CGdiPlusPngResource() override;

    // Replaces whatever is held by the PNG resource `id` of `module`. Returns true when
    // an image is held afterwards; any failure leaves the object empty.
    bool LoadFromResource(UINT id, HINSTANCE module);

    // Movable block with the resource's bytes, locked while the image lives; null when empty.
    skin::UniqueGlobal m_hBuffer;

private:
    // The image goes first: it may still read from the block.
    void Empty() noexcept;
};

// A free-standing image of the PNG resource `id` (low 16 bits) whose stream owns the data
// block. Null for a missing resource or a failed allocation or stream; a resource GDI+
// cannot decode still gives an image, whose width and height read as 0.
std::unique_ptr<Gdiplus::Image> LoadPngImage(HINSTANCE module, UINT id);

// The image's size in pixels; 0 for no image or when GDI+ cannot tell.
int ImageWidth(Gdiplus::Image* image) noexcept;
int ImageHeight(Gdiplus::Image* image) noexcept;
