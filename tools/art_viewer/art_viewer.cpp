// Shows the launcher's artwork, taken from the built executable, the way its windows
// put it on the screen, for a person to look at (nothing is asserted here).
//   art_viewer face     the login face as a per-pixel-alpha window over a patterned
//                       backdrop, with a colour-keyed window (yellow key) on top that
//                       carries the two login buttons and, beside the face, all four
//                       faces of both login button strips
//   art_viewer strips   every strip's four faces (twice enlarged), the game title bar
//                       laid out at 1000 pixels, and the confirmation panel with its
//                       buttons and texts
// Either mode closes itself after 30 seconds.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/handles.h"
#include "resource.h"
#include "resource_reader.h"

using namespace res_test;

namespace {

// Colour-keyed windows fill their whole client area with this colour; with LWA_COLORKEY, every
// pixel left in it shows through.
constexpr COLORREF kKey = RGB(255, 255, 0);
// Period of the backdrop's timer; its first WM_TIMER posts the quit message.
constexpr UINT kCloseAfterMs = 30000;

// The bitmap is built on the pixels.argb buffer as its scan lines, so that buffer has to stay
// where it is for as long as bitmap is used.
struct Image {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    DecodedImage pixels;
};

// A GDI+ bitmap that owns a copy of the decoded pixels.
Image LoadPng(UINT id) {
    // When the resource fails to decode, bitmap stays null; DrawFace checks for that and draws
    // nothing.
    Image image;
    if (auto decoded = DecodePng(ResourceBytes(L"PNG", id))) {
        image.pixels = std::move(*decoded);
        // The stride is width * 4 because each pixel is one 32-bit ARGB value, with no row
        // padding.
        image.bitmap = std::make_unique<Gdiplus::Bitmap>(image.pixels.width,
                                                         image.pixels.height,
                                                         image.pixels.width * 4,
                                                         PixelFormat32bppARGB,
                                                         reinterpret_cast<BYTE*>(image.pixels.argb.data()));
    }
    return image;
}

// A strip stacks four equal faces from top to bottom. For a 40x120 strip, f is 30, so face 2 takes
// source rows 60 to 89, and scale 2 draws them as 80x60 at (x, y).
void DrawFace(Gdiplus::Graphics& g, const Image& strip, int face, int x, int y, int scale) {
    if (!strip.bitmap) return;
    const int w = strip.pixels.width, f = strip.pixels.height / 4;
    g.DrawImage(
        strip.bitmap.get(), Gdiplus::Rect(x, y, w * scale, f * scale), 0, face * f, w, f, Gdiplus::UnitPixel);
}

// A w or h of 0 means the bitmap's own width or height. For example, (0, 0) draws it at its
// natural size, and (1000, 30) stretches it.
void DrawBitmapResource(HDC dc, UINT id, int x, int y, int w, int h) {
    // The bitmap is loaded from the Launcher() module, not this tool. A missing resource draws
    // nothing.
    fw::UniqueGdiObject bitmap(::LoadImageW(Launcher(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap) return;
    BITMAP info{};
    ::GetObjectW(bitmap.get(), sizeof info, &info);
    fw::UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    // The previous bitmap is selected back into the memory DC before both RAII holders free their
    // objects.
    HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
    ::StretchBlt(dc,
                 x,
                 y,
                 w ? w : info.bmWidth,
                 h ? h : info.bmHeight,
                 memory.get(),
                 0,
                 0,
                 info.bmWidth,
                 info.bmHeight,
                 SRCCOPY);
    ::SelectObject(memory.get(), old);
}

void Label(HDC dc, int x, int y, const wchar_t* text, COLORREF colour = RGB(20, 20, 20)) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    ::TextOutW(dc, x, y, text, static_cast<int>(std::wcslen(text)));
}

// A backdrop with stripes and checks, so that cut-outs and fringes stand out.
void PaintBackdrop(HDC dc, const RECT& rc) {
    // Cells are 40 pixels square, and the checker parity comes from absolute coordinates: the cell
    // at x 40, y 0 has index sum 1, so it is light.
    for (int y = rc.top; y < rc.bottom; y += 40)
        for (int x = rc.left; x < rc.right; x += 40) {
            const bool dark = ((x / 40) + (y / 40)) % 2 == 0;
            // A fresh brush is made for each cell, and the holder deletes it at the end of that
            // iteration.
            fw::UniqueGdiObject brush(::CreateSolidBrush(dark ? RGB(96, 150, 120) : RGB(200, 210, 190)));
            RECT cell{x, y, x + 40, y + 40};
            ::FillRect(dc, &cell, static_cast<HBRUSH>(brush.get()));
        }
}

// State shared between wWinMain and the window procedures through g_viewer: the mode, every strip
// kept in load order, and the two login strips.
struct Viewer {
    std::wstring mode;
    std::vector<std::pair<UINT, Image>> strips;
    Image loginClose, loginMin;

    // Linear search by resource id; an id that was never loaded gives null, so callers skip it.
    const Image* Strip(UINT id) const {
        for (const auto& [sid, image] : strips)
            if (sid == id) return &image;
        return nullptr;
    }
};

// Set in wWinMain before any window exists, because every paint handler dereferences it without a
// check.
Viewer* g_viewer = nullptr;

void PaintStrips(HDC dc, const RECT& rc) {
    fw::UniqueGdiObject back(::CreateSolidBrush(RGB(232, 232, 236)));
    ::FillRect(dc, &rc, static_cast<HBRUSH>(back.get()));
    Gdiplus::Graphics g(dc);
    // Nearest-neighbour sampling with a half-pixel offset keeps the twice-enlarged faces as hard
    // 2x2 blocks, without blur or a shift.
    g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);

    // Title-bar strips, twice enlarged: normal, hover, pressed, dimmed.
    int y = 10;
    for (const auto& [id, strip] : g_viewer->strips) {
        // The confirmation strips are kept out of these rows and drawn beside the panel further
        // down.
        if (id == IDR_PNG_CONFIRM_OK || id == IDR_PNG_CONFIRM_CANCEL) continue;
        // Each row is labelled with its numeric resource id; the faces start at x 60, 230 pixels
        // apart, and rows step by 66.
        Label(dc, 10, y + 20, std::to_wstring(id).c_str());
        for (int face = 0; face < 4; ++face)
            DrawFace(g, strip, face, 60 + face * 230, y, 2);
        y += 66;
    }

    // The title bar of a 1000-pixel-wide game window, laid out right to left.
    const int barY = y + 10;
    // The bar bitmap is stretched to 1000x30, and the title image is drawn over it at its natural
    // size from the same corner.
    DrawBitmapResource(dc, IDB_TITLE_BAR, 10, barY, 1000, 30);
    DrawBitmapResource(dc, IDB_TITLE_IMAGE, 10, barY, 0, 0);
    struct Slot {
        UINT id;
        int left;
    };
    // Offsets are from the bar's left edge, so 10 is added when drawing. For example, close lands
    // at x 978.
    for (const Slot& s : {Slot{IDR_PNG_CLOSE, 968},
                          Slot{IDR_PNG_RESTORE, 939},
                          Slot{IDR_PNG_MINIMIZE, 910},
                          Slot{IDR_PNG_FULL_SCREEN, 806},
                          Slot{IDR_PNG_BOSS_KEY, 702},
                          Slot{IDR_PNG_CLEAR_CACHE, 617},
                          Slot{IDR_PNG_REFRESH, 537},
                          Slot{IDR_PNG_SERVER, 474}})
        if (const Image* strip = g_viewer->Strip(s.id)) {
            // Buttons narrower than their strip (boss key, clear cache, refresh) clip it.
            const int width =
                (s.id == IDR_PNG_BOSS_KEY || s.id == IDR_PNG_CLEAR_CACHE || s.id == IDR_PNG_REFRESH)
                    ? strip->pixels.width - 2
                    : strip->pixels.width;
            // The clip limits each button to the 30-pixel bar height and to its width, so the
            // narrowed buttons lose their two rightmost columns.
            g.SetClip(Gdiplus::Rect(10 + s.left, barY, width, 30));
            // Full screen is drawn with face index 1; every other slot uses face 0.
            DrawFace(g, *strip, s.id == IDR_PNG_FULL_SCREEN ? 1 : 0, 10 + s.left, barY, 1);
            g.ResetClip();
        }

    // The confirmation panel at its real size and twice enlarged, with both texts.
    const int px = 1060, py = 10;
    // Two panels stacked 130 pixels apart. Mode 0 shows cancel face 0 with the first pair of
    // texts, and mode 1 shows cancel face 1 with the second pair.
    for (int mode = 0; mode < 2; ++mode) {
        const int top = py + mode * 130;
        DrawBitmapResource(dc, IDB_CONFIRM_BACK, px, top, 0, 0);
        if (const Image* ok = g_viewer->Strip(IDR_PNG_CONFIRM_OK)) DrawFace(g, *ok, 0, px + 40, top + 72, 1);
        if (const Image* cancel = g_viewer->Strip(IDR_PNG_CONFIRM_CANCEL))
            DrawFace(g, *cancel, mode == 0 ? 0 : 1, px + 140, top + 72, 1);
        HDC screen = ::GetDC(nullptr);
        // The vertical DPI turns the point sizes into negative character heights. At 96 DPI,
        // MulDiv(12, 96, 72) gives 16 pixels for the title and 10 points gives 13.
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        // Both fonts are created on each pass and freed when it ends, after the old font has been
        // selected back.
        fw::UniqueGdiObject title(::CreateFontW(
            -MulDiv(12, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
        fw::UniqueGdiObject body(::CreateFontW(
            -MulDiv(10, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体"));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(255, 255, 255));
        // The title and body rectangles are relative to the panel's corner; word breaking wraps
        // the longer body text inside its 200-pixel width.
        RECT titleRect{px + 79, top + 10, px + 179, top + 40};
        RECT textRect{px + 28, top + 34, px + 228, top + 100};
        HGDIOBJ old = ::SelectObject(dc, title.get());
        ::DrawTextW(dc, mode == 0 ? L"关闭游戏" : L"选服", -1, &titleRect, DT_CENTER | DT_WORDBREAK);
        ::SelectObject(dc, body.get());
        ::DrawTextW(dc,
                    mode == 0 ? L"确定要退出游戏吗?" : L"是否退出当前游戏，重新选择新服务器?",
                    -1,
                    &textRect,
                    DT_CENTER | DT_WORDBREAK);
        ::SelectObject(dc, old);
    }
    // Enlarged copy of the first panel.
    ::StretchBlt(dc, px, py + 270, 512, 220, dc, px, py, 256, 110, SRCCOPY);
    // The confirmation buttons' four faces, enlarged.
    int cy = py + 510;
    // cy advances even when a strip is missing, so the remaining row keeps its place.
    for (UINT id : {IDR_PNG_CONFIRM_OK, IDR_PNG_CONFIRM_CANCEL}) {
        if (const Image* strip = g_viewer->Strip(id))
            for (int face = 0; face < 4; ++face)
                DrawFace(g, *strip, face, px + face * 130, cy, 2);
        cy += 64;
    }
}

// The colour-keyed window with the two login buttons: yellow everywhere else.
LRESULT CALLBACK KeyedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Both keyed windows use this procedure. After the key fill, only the drawn faces stay
    // visible, and any pixel a face leaves in the key colour also turns transparent.
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        fw::UniqueGdiObject key(::CreateSolidBrush(kKey));
        ::FillRect(dc, &rc, static_cast<HBRUSH>(key.get()));
        Gdiplus::Graphics g(dc);
        // User data 1 is set only on the page window, so it draws the two buttons at fixed client
        // positions over the face. The faces window instead draws every face of both strips in two
        // rows 64 pixels apart.
        const bool onFace = ::GetWindowLongPtrW(hwnd, GWLP_USERDATA) == 1;
        if (onFace) {
            DrawFace(g, g_viewer->loginMin, 0, 1173, 137, 1);
            DrawFace(g, g_viewer->loginClose, 0, 1208, 115, 1);
        } else {
            for (int face = 0; face < 4; ++face) {
                DrawFace(g, g_viewer->loginClose, face, 10 + face * 64, 10, 1);
                DrawFace(g, g_viewer->loginMin, face, 10 + face * 64, 76, 1);
            }
        }
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// Serves the backdrop and also the layered face window, which is created with the same class.
LRESULT CALLBACK BackProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        // Any mode other than "strips" paints the checkered backdrop.
        if (g_viewer->mode == L"strips")
            PaintStrips(dc, rc);
        else
            PaintBackdrop(dc, rc);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    // Both the close timer and a close request end the message loop in wWinMain.
    case WM_TIMER:
    case WM_CLOSE:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// Puts the decoded face on a layered window with per-pixel alpha (premultiplied).
void ApplyFace(HWND hwnd, const DecodedImage& face, POINT at) {
    // A negative height makes the DIB top-down, so its row order matches the decoded pixels and
    // the copy below can be a flat loop.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = face.width;
    info.bmiHeader.biHeight = -face.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    fw::UniqueGdiObject dib(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib) {
        ::ReleaseDC(nullptr, screen);
        return;
    }
    auto* out = static_cast<uint32_t*>(bits);
    // UpdateLayeredWindow with ULW_ALPHA expects premultiplied colour. For example, alpha 128 with
    // red 200 stores red 200 * 128 / 255 = 100; alpha 0 gives black.
    for (size_t i = 0; i < face.argb.size(); ++i) {
        const uint32_t p = face.argb[i];
        const uint32_t a = p >> 24;
        auto mul = [a](uint32_t c) { return c * a / 255; };
        out[i] = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
    }
    fw::UniqueMemoryDc memory(::CreateCompatibleDC(screen));
    HGDIOBJ old = ::SelectObject(memory.get(), dib.get());
    SIZE size{face.width, face.height};
    POINT origin{0, 0};
    // Constant alpha 255 leaves each pixel's own alpha as the only transparency.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(hwnd, screen, &at, &size, memory.get(), &origin, 0, &blend, ULW_ALPHA);
    ::SelectObject(memory.get(), old);
    ::ReleaseDC(nullptr, screen);
}

} // namespace

// Loads every strip up front, builds the windows for the chosen mode, and runs one message loop
// until the timer or a close posts quit.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int) {
    GdiplusSession gdiplus;
    Viewer viewer;
    // An empty or absent command line selects the face mode; any other text is compared word for
    // word by the handlers.
    viewer.mode = cmdLine && *cmdLine ? cmdLine : L"face";
    g_viewer = &viewer;
    // g_viewer is already set, and the GDI+ session outlives every Image, because it is declared
    // before viewer and so destroyed after it.
    if (!Launcher() || !gdiplus.ok()) return 1;
    // Every strip is stored even when it failed to decode; its null bitmap just draws nothing.
    for (UINT id : {IDR_PNG_BOSS_KEY,
                    IDR_PNG_CLOSE,
                    IDR_PNG_FULL_SCREEN,
                    IDR_PNG_MAXIMIZE,
                    IDR_PNG_MINIMIZE,
                    IDR_PNG_RESTORE,
                    IDR_PNG_REFRESH,
                    IDR_PNG_SERVER,
                    IDR_PNG_CLEAR_CACHE,
                    IDR_PNG_CONFIRM_OK,
                    IDR_PNG_CONFIRM_CANCEL})
        viewer.strips.emplace_back(id, LoadPng(id));
    viewer.loginClose = LoadPng(IDR_PNG_LOGIN_CLOSE);
    viewer.loginMin = LoadPng(IDR_PNG_LOGIN_MIN);

    WNDCLASSW back{};
    back.lpfnWndProc = BackProc;
    back.hInstance = instance;
    back.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    back.lpszClassName = L"ArtViewerBack";
    ::RegisterClassW(&back);
    // The keyed class copies every field of the backdrop class except its procedure and name.
    WNDCLASSW keyed = back;
    keyed.lpfnWndProc = KeyedProc;
    keyed.lpszClassName = L"ArtViewerKeyed";
    ::RegisterClassW(&keyed);

    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    // The backdrop covers the whole primary screen and owns the other windows, and its timer
    // bounds how long the tool runs.
    HWND backdrop = ::CreateWindowExW(0,
                                      back.lpszClassName,
                                      L"art viewer",
                                      WS_POPUP | WS_VISIBLE,
                                      0,
                                      0,
                                      sw,
                                      sh,
                                      nullptr,
                                      nullptr,
                                      instance,
                                      nullptr);
    ::SetTimer(backdrop, 1, kCloseAfterMs, nullptr);

    if (viewer.mode == L"face") {
        // Local to this block is enough: ApplyFace copies the pixels into its own DIB, and the
        // layered window keeps what it was given.
        const Image face = LoadPng(IDR_PNG_LOGIN_FACE);
        const POINT at{20, 20};
        // The skin is owned by the backdrop, and the page by the skin, so each stays above its
        // owner.
        HWND skin = ::CreateWindowExW(WS_EX_LAYERED,
                                      back.lpszClassName,
                                      L"face",
                                      WS_POPUP,
                                      at.x,
                                      at.y,
                                      face.pixels.width,
                                      face.pixels.height,
                                      backdrop,
                                      nullptr,
                                      instance,
                                      nullptr);
        // The face is applied before the window is shown, so it first appears with its real
        // contents.
        ApplyFace(skin, face.pixels, at);
        ::ShowWindow(skin, SW_SHOWNOACTIVATE);

        // The page window: same rectangle, yellow key, the buttons at their places.
        HWND page = ::CreateWindowExW(WS_EX_LAYERED,
                                      keyed.lpszClassName,
                                      L"page",
                                      WS_POPUP,
                                      at.x,
                                      at.y,
                                      face.pixels.width,
                                      face.pixels.height,
                                      skin,
                                      nullptr,
                                      instance,
                                      nullptr);
        ::SetWindowLongPtrW(page, GWLP_USERDATA, 1);
        ::SetLayeredWindowAttributes(page, kKey, 255, LWA_COLORKEY | LWA_ALPHA);
        ::ShowWindow(page, SW_SHOWNOACTIVATE);

        // All faces of both login strips over the key colour, beside the face.
        HWND faces = ::CreateWindowExW(WS_EX_LAYERED,
                                       keyed.lpszClassName,
                                       L"faces",
                                       WS_POPUP,
                                       20,
                                       755,
                                       270,
                                       130,
                                       backdrop,
                                       nullptr,
                                       instance,
                                       nullptr);
        ::SetLayeredWindowAttributes(faces, kKey, 255, LWA_COLORKEY | LWA_ALPHA);
        ::ShowWindow(faces, SW_SHOWNOACTIVATE);
    }

    // The loop stops on WM_QUIT (zero) or on an error (-1).
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::DestroyWindow(backdrop);
    return 0;
}
