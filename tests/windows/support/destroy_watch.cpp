/*
 * Subclasses one window to count WM_DESTROY and to run a step then, passing itself as the subclass
 * data so that the static Proc finds its watch.
 */
#include "support/destroy_watch.h"

#include <commctrl.h>

#include <utility>

namespace testing_support {

namespace {
constexpr UINT_PTR kSubclassId = 0x5744; // any id of our own
} // namespace

DestroyWatch::DestroyWatch(HWND hwnd, std::function<void()> atDestroy)
    : m_hwnd(hwnd), m_atDestroy(std::move(atDestroy)) {
    m_installed =
        ::SetWindowSubclass(hwnd, &DestroyWatch::Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

DestroyWatch::~DestroyWatch() {
    if (m_installed && ::IsWindow(m_hwnd)) ::RemoveWindowSubclass(m_hwnd, &DestroyWatch::Proc, kSubclassId);
}

LRESULT CALLBACK DestroyWatch::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    auto* watch = reinterpret_cast<DestroyWatch*>(self);
    if (msg == WM_DESTROY) {
        ++watch->m_destroyed;
        if (watch->m_atDestroy) watch->m_atDestroy();
    } else if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &DestroyWatch::Proc, kSubclassId);
        watch->m_installed = false;
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace testing_support
