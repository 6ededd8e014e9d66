// The global operator delete of the test programs: the block is filled with the poison
// byte before it goes back to the C runtime (operator new takes its blocks from malloc).
#include "support/poisoned.h"

#include <malloc.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace testing_support {
namespace {

// One watched block; freed is set by PoisonAndFree and reset when the block is watched again.
struct Watch {
    const void* block = nullptr;
    bool freed = false;
};

// Any thread may free; a spin lock, since a lock that allocates must not be taken here.
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
// A ring of eight: watching a ninth new block reuses the slot g_next points at, dropping the
// oldest watch.
std::array<Watch, 8> g_watches;
std::size_t g_next = 0;
// Zero means the quarantine is disarmed; g_quarantined holds the one kept block, if any.
std::size_t g_quarantineSize = 0;
void* g_quarantined = nullptr;

class Locked {
public:
    // Busy-waits; nothing done while the lock is held allocates or frees, so the lock is never
    // taken again from inside itself.
    Locked() noexcept {
        while (g_lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() { g_lock.clear(std::memory_order_release); }
};

Watch* Find(const void* block) noexcept {
    for (Watch& w : g_watches)
        if (w.block == block) return &w;
    return nullptr;
}

void PoisonAndFree(void* block) noexcept {
    if (!block) return;
    // _msize gives the whole usable size, which may be more than was asked for, so every byte of
    // the block is poisoned.
    const std::size_t size = _msize(block);
    // Poisoning happens before the lock is taken and the watch is marked, so a test that sees
    // freed also sees poisoned memory.
    std::memset(block, kPoisonByte, size);
    {
        Locked lock;
        if (Watch* w = Find(block)) w->freed = true;
        // Only the first delete of exactly the armed size is kept; returning here skips free,
        // while the lock's destructor still releases the lock.
        if (g_quarantineSize && !g_quarantined && size == g_quarantineSize) {
            g_quarantined = block;
            return;
        }
    }
    std::free(block);
}

} // namespace

void WatchFree(const void* block) noexcept {
    Locked lock;
    Watch* w = Find(block);
    if (!w) {
        w = &g_watches[g_next];
        g_next = (g_next + 1) % g_watches.size();
    }
    *w = {block, false};
}

bool WasFreed(const void* block) noexcept {
    Locked lock;
    const Watch* w = Find(block);
    return w && w->freed;
}

void QuarantineNextDelete(std::size_t size) noexcept {
    Locked lock;
    g_quarantined = nullptr;
    g_quarantineSize = size;
}

bool QuarantinedSomething() noexcept {
    Locked lock;
    return g_quarantined != nullptr;
}

bool QuarantineUntouched() noexcept {
    void* kept = nullptr;
    std::size_t size = 0;
    {
        Locked lock;
        kept = std::exchange(g_quarantined, nullptr);
        size = std::exchange(g_quarantineSize, 0);
    }
    // Nothing kept gives false; free of a null pointer does nothing.
    bool untouched = kept != nullptr;
    const auto* bytes = static_cast<const unsigned char*>(kept);
    for (std::size_t i = 0; untouched && i < size; ++i)
        untouched = bytes[i] == kPoisonByte;
    std::free(kept);
    return untouched;
}

} // namespace testing_support

void operator delete(void* block) noexcept { testing_support::PoisonAndFree(block); }
void operator delete(void* block, std::size_t) noexcept { testing_support::PoisonAndFree(block); }
void operator delete[](void* block) noexcept { testing_support::PoisonAndFree(block); }
void operator delete[](void* block, std::size_t) noexcept { testing_support::PoisonAndFree(block); }
