// The per-pixel-alpha face of one top-level window, taken from a PNG resource.
#pragma once

#include <windows.h>

#include "skin/gdiplus_png.h"

class CLayeredSkin {
public:
    // The window's face; its size becomes the window's size.
    CGdiPlusPngResource m_image;
    // The window to paint; set by the owner once its window exists.
    HWND m_hWnd = nullptr;

    // Makes the window layered and gives it the image with its alpha, at the window's
    // current position. Does nothing without an image or a live window.
    void UpdateLayered();
};
