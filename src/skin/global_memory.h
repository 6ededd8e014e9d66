// Owners of global memory blocks: the block itself and a lock on it.
#pragma once

#include <windows.h>

#include "framework/handles.h"

namespace skin {

using UniqueGlobal = fw::UniqueHandle<HGLOBAL, ::GlobalFree>;

// GlobalLock for the lifetime of the guard, unless release() hands the lock on.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) noexcept : m_block(block), m_data(::GlobalLock(block)) {}
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    ~GlobalLockGuard() {
        if (m_data) ::GlobalUnlock(m_block);
    }
    void* data() const noexcept { return m_data; }
    void release() noexcept { m_data = nullptr; }

private:
    HGLOBAL m_block;
    void* m_data;
};

} // namespace skin
