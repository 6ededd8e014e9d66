/*
 * Reads pixels from the screen or from a GDI+ image drawn into an offscreen bitmap, and provides
 * PlainWindow, a popup painted in a solid colour or by a caller's painter. PlainWindow passes this
 * through CreateWindowExW so that Proc finds the object in the window's user data; the object must
 * outlive its window, which Destroy and the destructor end.
 */
#include "support/screen.h"

#include "framework/handles.h"
#include "support/pump.h"

#include <utility>

namespace testing_support {

RECT ScreenRect(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
}

COLORREF ScreenPixel(int x, int y) {
    fw::WindowDc screen = fw::WindowDc::Client(nullptr);
    return ::GetPixel(screen.get(), x, y);
}

COLORREF WaitForScreenPixel(int x, int y, COLORREF expected, DWORD timeoutMs) {
    // The pixel is read again rather than taken from the wait, so after a timeout the caller gets
    // the pixel actually seen and can compare it.
    PumpUntil([&] { return ScreenPixel(x, y) == expected; }, timeoutMs);
    return ScreenPixel(x, y);
}

COLORREF DrawnPixel(Gdiplus::Image* image, int x, int y) {
    const int w = static_cast<int>(image->GetWidth());
    const int h = static_cast<int>(image->GetHeight());
    BITMAPINFO info{};
    // A negative height makes a top-down DIB, so row y of the bitmap is y pixels from the top, as
    // GetPixel counts; 32 bits per pixel, uncompressed.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    fw::UniqueGdiObject dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    fw::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    fw::SelectGuard select(dc.get(), dib.get());
    {
        Gdiplus::Graphics graphics(dc.get());
        graphics.DrawImage(image, 0, 0, w, h);
    }
    return ::GetPixel(dc.get(), x, y);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    fw::UniqueGdiObject brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

namespace {
constexpr wchar_t kClassName[] = L"TestPlainWindow";

void RegisterPlainClass(WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    ::RegisterClassW(&wc); // a second registration fails harmlessly
}
} // namespace

PlainWindow::PlainWindow(const RECT& rect, COLORREF colour, DWORD exStyle, Painter painter)
    : m_colour(colour), m_paint(std::move(painter)) {
    RegisterPlainClass(&Proc);
    // A WS_POPUP with no parent takes rect as screen coordinates; the window is then shown without
    // activation and painted at once by UpdateWindow.
    m_hwnd = ::CreateWindowExW(exStyle,
                               kClassName,
                               L"",
                               WS_POPUP,
                               rect.left,
                               rect.top,
                               rect.right - rect.left,
                               rect.bottom - rect.top,
                               nullptr,
                               nullptr,
                               ::GetModuleHandleW(nullptr),
                               this);
    ::ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_hwnd);
}

PlainWindow::~PlainWindow() { Destroy(); }

void PlainWindow::Destroy() {
    if (m_hwnd && ::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
}

LRESULT CALLBACK PlainWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE brings the object pointer from CreateWindowExW; messages that arrive before it
    // find no user data and go to DefWindowProcW.
    if (msg == WM_NCCREATE)
        ::SetWindowLongPtrW(hwnd,
                            GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<PlainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_STYLECHANGING:
        // Counts only extended-style changes, as they are announced before they apply.
        if (wp == static_cast<WPARAM>(GWL_EXSTYLE)) ++self->exStyleChanges;
        break;
    case WM_ERASEBKGND:
        // Nothing is erased, since WM_PAINT fills the whole client area itself.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        if (self->m_paint)
            self->m_paint(dc, client);
        else
            FillSolid(dc, client, self->m_colour);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace testing_support
