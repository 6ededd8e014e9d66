// The per-pixel-alpha face of one top-level window, taken from a PNG resource.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/handles.h"
#include "skin/gdiplus_png.h"
#include "skin/ready_face.h"

class CLayeredSkin {
public:
    // The window's face; its size becomes the window's size. In order of precedence:
    // pixels decoded by the launcher's decoder (UseReadyFace), an image shared from the art cache
    // (UseSharedFace), an image of its own (m_image.LoadFromResource).
    std::unique_ptr<skin::ReadyFace> m_pReadyFace;
    CGdiPlusPngResource m_image;
    Gdiplus::Image* m_pSharedFace = nullptr;
    // The window to paint; set by the owner once its window exists.
    HWND m_hWnd = nullptr;

    // Decodes PNG resource `id` of `module` into ready pixels (skin/ready_face.h); false,
    // with no ready face, when the resource is missing or the decoder refuses it.
    bool UseReadyFace(UINT id, HINSTANCE module);
    // Takes the face from the art cache (skin/art_cache.h); false when the PNG resource
    // cannot be loaded, which leaves no shared face.
    bool UseSharedFace(UINT id, HINSTANCE module);
    // The GDI+ image of the face; null without one or when the face is ready pixels.
    Gdiplus::Image* Face() const noexcept { return m_pSharedFace ? m_pSharedFace : m_image.m_pImage.get(); }
    bool HasFace() const noexcept { return m_pReadyFace || Face(); }
    // The face's size in pixels; 0 without a face.
    int FaceWidth() const noexcept;
    int FaceHeight() const noexcept;

    // A new bitmap of the face's size with the face's pixels, colours premultiplied by
    // alpha, compatible with `dc`: what UpdateLayered hands to UpdateLayeredWindow. Ready
    // pixels are copied in; a GDI+ image is drawn. Null without a face.
    fw::UniqueGdiObject MakeFaceBitmap(HDC dc) const;

    // Makes the window layered and gives it the face with its alpha, at the window's
    // current position; ready pixels go as the bitmap they were decoded into. Does nothing
    // without a face or a live window.
    void UpdateLayered();
};
