// GDI+ running for a test's lifetime (the launcher's windows start their own).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "skin/art_cache.h"

namespace testing_support {

class GdiplusSession {
public:
    GdiplusSession() noexcept {
        Gdiplus::GdiplusStartupInput input; // version 1, no callback, nothing suppressed
        if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    // The shared artwork goes before GDI+ does.
    ~GdiplusSession() {
        skin::ArtCache::Instance().Release();
        if (m_token) Gdiplus::GdiplusShutdown(m_token);
    }
    bool ok() const noexcept { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};

} // namespace testing_support
