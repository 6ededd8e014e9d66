// Runs a step at the moment a window receives WM_DESTROY, before any of the window's own
// handlers (a subclass installed above them), as code the window's teardown reaches would.
#pragma once

#include <windows.h>

#include <functional>

namespace testing_support {

class DestroyWatch {
public:
    DestroyWatch(HWND hwnd, std::function<void()> atDestroy);
    ~DestroyWatch();
    DestroyWatch(const DestroyWatch&) = delete;
    DestroyWatch& operator=(const DestroyWatch&) = delete;

    bool installed() const { return m_installed; }
    // How many times the window received WM_DESTROY while watched.
    int destroyed() const { return m_destroyed; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);

    HWND m_hwnd;
    std::function<void()> m_atDestroy;
    bool m_installed = false;
    int m_destroyed = 0;
};

} // namespace testing_support
