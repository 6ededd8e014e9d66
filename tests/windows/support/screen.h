// Screen read-back for tests, GDI+ for a test's lifetime and plain top-level windows
// painted in one colour.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <functional>

#include "support/gdiplus_session.h"

namespace testing_support {

// A window's rectangle in screen coordinates.
RECT ScreenRect(HWND hwnd);
// The colour on screen at (x, y), screen coordinates.
COLORREF ScreenPixel(int x, int y);
// Waits (pumping messages) until the screen shows `expected` at (x, y); returns what it shows.
COLORREF WaitForScreenPixel(int x, int y, COLORREF expected, DWORD timeoutMs = 3000);

// The colour of pixel (x, y) of an image drawn at its natural size onto a 32-bit surface.
COLORREF DrawnPixel(Gdiplus::Image* image, int x, int y);

// A visible popup painted by `paint` (by default in one colour), counting changes of
// its extended style.
class PlainWindow {
public:
    using Painter = std::function<void(HDC, const RECT&)>;
    PlainWindow(const RECT& rect, COLORREF colour, DWORD exStyle = 0, Painter painter = {});
    ~PlainWindow();
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    void Destroy();

    int exStyleChanges = 0;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND m_hwnd = nullptr;
    COLORREF m_colour;
    Painter m_paint;
};

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);

} // namespace testing_support
