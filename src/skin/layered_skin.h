// The per-pixel-alpha face of one top-level window, taken from a PNG resource.
#pragma once

#include <windows.h>

#include "skin/gdiplus_png.h"

class CLayeredSkin {
public:
    // The window's face; its size becomes the window's size. Either an image of its own
    // (m_image.LoadFromResource) or one shared from the art cache (UseSharedFace), which
    // wins when both are set.
    CGdiPlusPngResource m_image;
    Gdiplus::Image* m_pSharedFace = nullptr;
    // The window to paint; set by the owner once its window exists.
    HWND m_hWnd = nullptr;

    // Takes the face from the art cache (skin/art_cache.h); false when the PNG resource
    // cannot be loaded, which leaves no shared face.
    bool UseSharedFace(UINT id, HINSTANCE module);
    Gdiplus::Image* Face() const noexcept { return m_pSharedFace ? m_pSharedFace : m_image.m_pImage.get(); }

    // Makes the window layered and gives it the image with its alpha, at the window's
    // current position. Does nothing without an image or a live window.
    void UpdateLayered();
};
