// A window class whose freed objects are filled with 0xDD before their memory goes back,
// so that anything touching a deleted window object afterwards (a virtual call through
// the dead vtable above all) crashes the test instead of passing by luck.
#pragma once

#include <cstring>
#include <new>

#include "framework/wnd.h"

namespace testing_support {

// How many Poisoned objects were deleted in this process.
inline int g_poisonedDeletes = 0;

template <typename Base> class Poisoned : public Base {
public:
    using Base::Base;

    // The framework's delete path (the window first, then the object), with the memory
    // poisoned between the destructor and the free.
    static void operator delete(Poisoned* p, std::destroying_delete_t) noexcept {
        if (p->m_hWnd && fw::CWnd::FromHandlePermanent(p->m_hWnd) == p) p->DestroyWindow();
        p->~Poisoned();
        std::memset(static_cast<void*>(p), 0xDD, sizeof(Poisoned));
        ++g_poisonedDeletes;
        ::operator delete(p);
    }
};

} // namespace testing_support
