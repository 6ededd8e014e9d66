#include "quarantine.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr unsigned char kPattern = 0xDD;
std::size_t g_size = 0;
void* g_kept = nullptr;
} // namespace

namespace {
// The block's size comes from the heap (the runtime's operator new is malloc): the
// window objects' own delete frees through the unsized form.
void Release(void* p) noexcept {
    if (p && g_size && !g_kept && _msize(p) == g_size) {
        std::memset(p, kPattern, g_size);
        g_kept = p;
        return;
    }
    std::free(p);
}
} // namespace

void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }

namespace game_test {

void QuarantineNextDelete(std::size_t size) {
    g_kept = nullptr;
    g_size = size;
}

bool QuarantinedSomething() { return g_kept != nullptr; }

bool QuarantineUntouched() {
    bool untouched = g_kept != nullptr;
    const auto* bytes = static_cast<const unsigned char*>(g_kept);
    for (std::size_t i = 0; untouched && i < g_size; ++i)
        untouched = bytes[i] == kPattern;
    std::free(g_kept);
    g_kept = nullptr;
    g_size = 0;
    return untouched;
}

} // namespace game_test
