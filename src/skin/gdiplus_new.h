// Heap creation of GDI+ wrapper objects that reports a failed allocation as null.
// GdiplusBase's operator new may return null without being declared non-throwing, so
// a plain `new` would run the constructor on null storage.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <new>
#include <utility>

namespace skin {

// The object is deleted with plain `delete`, which returns the storage with GdipFree.
template <typename T, typename... Args> T* GdiplusNew(Args&&... args) noexcept {
    void* storage = Gdiplus::DllExports::GdipAlloc(sizeof(T));
    if (!storage) return nullptr;
    return ::new (storage) T(std::forward<Args>(args)...);
}

} // namespace skin
