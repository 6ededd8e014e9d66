#include "quarantine.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr unsigned char kPattern = 0xDD;
std::size_t g_size = 0;
void* g_kept = nullptr;
} // namespace

void operator delete(void* p) noexcept { std::free(p); }

// Replaces the sized delete that virtual destructors use.
void operator delete(void* p, std::size_t n) noexcept {
    if (p && g_size && n == g_size && !g_kept) {
        std::memset(p, kPattern, n);
        g_kept = p;
        return;
    }
    std::free(p);
}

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
