#include "skin/art_warmup.h"

#include <utility>

#include "skin/art_cache.h"

namespace skin {

namespace {

// The first tick comes this long after the start, later ones as soon as the loop is idle.
constexpr UINT kTickMs = 10;

struct Warmup {
    HINSTANCE module = nullptr;
    std::vector<UINT> ids;
    std::size_t next = 0;
    UINT_PTR timer = 0;
};

Warmup g_warmup;

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) noexcept {
    if (g_warmup.next < g_warmup.ids.size()) {
        try {
            ArtCache::Instance().Get(g_warmup.module, g_warmup.ids[g_warmup.next]);
        } catch (...) {
            // Out of memory: the art is decoded when it is needed instead.
        }
        ++g_warmup.next;
    }
    if (g_warmup.next >= g_warmup.ids.size()) StopWarmingArt();
}

} // namespace

void WarmArtWhenIdle(HINSTANCE module, std::vector<UINT> ids) {
    StopWarmingArt();
    g_warmup.module = module;
    g_warmup.ids = std::move(ids);
    g_warmup.next = 0;
    if (!g_warmup.ids.empty()) g_warmup.timer = ::SetTimer(nullptr, 0, kTickMs, &OnTick);
}

void StopWarmingArt() noexcept {
    if (g_warmup.timer) ::KillTimer(nullptr, g_warmup.timer);
    g_warmup.timer = 0;
}

bool WarmingArt() noexcept { return g_warmup.timer != 0; }

} // namespace skin
