// The floor of the start-up benchmark: the least a Win32 program can do to show the login
// face. It carries the face's pixels already premultiplied (resource 1, made at build time by
// premultiplied_face.py: width and height, then top-down BGRA rows), copies them into a DIB
// section, hands that to UpdateLayeredWindow for a per-pixel-alpha popup of the face's size,
// centred, and shows it. No decode, no framework, no DLL beyond user32, gdi32 and kernel32.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const auto* data = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    if (!data || SizeofResource(instance, resource) < 8) return 1;
    std::uint32_t width = 0, height = 0;
    std::memcpy(&width, data, 4);
    std::memcpy(&height, data + 4, 4);
    if (SizeofResource(instance, resource) != 8 + std::size_t{width} * height * 4) return 1;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"FloorFace";
    if (!RegisterClassW(&windowClass)) return 1;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    POINT at{(GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2};
    HWND window = CreateWindowExW(WS_EX_LAYERED,
                                  L"FloorFace",
                                  L"FloorFace",
                                  WS_POPUP,
                                  at.x,
                                  at.y,
                                  w,
                                  h,
                                  nullptr,
                                  nullptr,
                                  instance,
                                  nullptr);
    if (!window) return 1;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return 1;
    std::memcpy(bits, data + 8, std::size_t{width} * height * 4);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SIZE size{w, h};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, screen, &at, &size, memory, &source, 0, &blend, ULW_ALPHA);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    ShowWindow(window, SW_SHOWNORMAL);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(bitmap);
    return 0;
}
