// RAII owners for Win32 handles and COM pointers.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <utility>

namespace fw {

// Owns one handle that Close frees; a null handle is none.
template <typename H, auto Close> class UniqueHandle {
public:
    using Handle = H;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) noexcept : m_h(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != nullptr; }
    Handle release() noexcept { return std::exchange(m_h, nullptr); }
    void reset(Handle h = nullptr) noexcept {
        if (Handle old = std::exchange(m_h, h)) Close(old);
    }

private:
    Handle m_h = nullptr;
};

using UniqueKernelHandle = UniqueHandle<HANDLE, ::CloseHandle>;
using UniqueGdiObject = UniqueHandle<HGDIOBJ, ::DeleteObject>;
using UniqueMemoryDc = UniqueHandle<HDC, ::DeleteDC>;
using UniqueModule = UniqueHandle<HMODULE, ::FreeLibrary>;
using UniqueBstr = UniqueHandle<BSTR, ::SysFreeString>;

// Owns the contents of one VARIANT (VariantClear when it goes).
class UniqueVariant {
public:
    UniqueVariant() noexcept { ::VariantInit(&m_v); }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;
    ~UniqueVariant() { ::VariantClear(&m_v); }
    VARIANT* get() noexcept { return &m_v; }
    VARIANT& operator*() noexcept { return m_v; }

private:
    VARIANT m_v;
};

// A DC taken with GetDC or GetWindowDC, released with ReleaseDC.
class WindowDc {
public:
    WindowDc() = default;
    WindowDc(HWND hwnd, HDC hdc) noexcept : m_hwnd(hwnd), m_hdc(hdc) {}
    static WindowDc Client(HWND hwnd) noexcept { return {hwnd, ::GetDC(hwnd)}; }
    static WindowDc Whole(HWND hwnd) noexcept { return {hwnd, ::GetWindowDC(hwnd)}; }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    WindowDc(WindowDc&& o) noexcept : m_hwnd(o.m_hwnd), m_hdc(std::exchange(o.m_hdc, nullptr)) {}
    WindowDc& operator=(WindowDc&& o) noexcept {
        if (this != &o) {
            reset();
            m_hwnd = o.m_hwnd;
            m_hdc = std::exchange(o.m_hdc, nullptr);
        }
        return *this;
    }
    ~WindowDc() { reset(); }
    HDC get() const noexcept { return m_hdc; }
    explicit operator bool() const noexcept { return m_hdc != nullptr; }
    void reset() noexcept {
        if (m_hdc) ::ReleaseDC(m_hwnd, std::exchange(m_hdc, nullptr));
    }

private:
    HWND m_hwnd = nullptr;
    HDC m_hdc = nullptr;
};

// Selects an object into a DC for the lifetime of the guard, then puts the old one back.
class SelectGuard {
public:
    SelectGuard(HDC hdc, HGDIOBJ obj) noexcept : m_hdc(hdc), m_old(::SelectObject(hdc, obj)) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard() {
        if (m_old) ::SelectObject(m_hdc, m_old);
    }

private:
    HDC m_hdc;
    HGDIOBJ m_old;
};

// Owns one COM reference.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Takes a new reference on p.
    explicit ComPtr(T* p) noexcept : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    ComPtr(const ComPtr& o) noexcept : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Adopts a reference the caller already owns.
    static ComPtr Adopt(T* p) noexcept {
        ComPtr c;
        c.m_p = p;
        return c;
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void reset() noexcept {
        if (m_p) std::exchange(m_p, nullptr)->Release();
    }
    T* detach() noexcept { return std::exchange(m_p, nullptr); }
    // For out-parameters: releases what is held and hands out the slot.
    T** put() noexcept {
        reset();
        return &m_p;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    template <typename U> ComPtr<U> query() const noexcept {
        ComPtr<U> out;
        if (m_p) m_p->QueryInterface(__uuidof(U), out.put_void());
        return out;
    }

private:
    T* m_p = nullptr;
};

} // namespace fw
