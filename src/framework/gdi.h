// GDI object and device-context classes with the names the launcher's windows use.
#pragma once

#include <windows.h>

#include "framework/handles.h"

namespace fw {

// Owns one GDI object (bitmap, brush, font). DeleteObject may be called early.
class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() = default;

    HGDIOBJ GetSafeHandle() const noexcept { return m_object.get(); }
    BOOL Attach(HGDIOBJ h) noexcept;
    HGDIOBJ Detach() noexcept { return m_object.release(); }
    BOOL DeleteObject() noexcept;
    int GetObject(int size, void* buffer) const noexcept;

private:
    UniqueGdiObject m_object;
};

class CBitmap : public CGdiObject {
public:
    // Loads a bitmap resource from the application's resource module.
    BOOL LoadBitmap(UINT id);
    operator HBITMAP() const noexcept { return static_cast<HBITMAP>(GetSafeHandle()); }
};

class CBrush : public CGdiObject {
public:
    BOOL CreateSolidBrush(COLORREF color) noexcept { return Attach(::CreateSolidBrush(color)); }
    operator HBRUSH() const noexcept { return static_cast<HBRUSH>(GetSafeHandle()); }
};

class CFont : public CGdiObject {
public:
    // Height in tenths of a point, on the screen's resolution.
    BOOL CreatePointFont(int pointSizeTenths, const wchar_t* faceName);
    BOOL CreateFontIndirect(const LOGFONTW& lf) { return Attach(::CreateFontIndirectW(&lf)); }
    operator HFONT() const noexcept { return static_cast<HFONT>(GetSafeHandle()); }
};

// A device context the caller does not own (handed in by a message).
class CDC {
public:
    explicit CDC(HDC hdc = nullptr) noexcept : m_hDC(hdc) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;

    HDC GetSafeHdc() const noexcept { return m_hDC; }
    operator HDC() const noexcept { return m_hDC; }
    int SetBkMode(int mode) noexcept { return ::SetBkMode(m_hDC, mode); }
    COLORREF SetTextColor(COLORREF c) noexcept { return ::SetTextColor(m_hDC, c); }

protected:
    HDC m_hDC;
};

// BeginPaint/EndPaint for the lifetime of the object.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND hwnd) noexcept;
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

} // namespace fw
