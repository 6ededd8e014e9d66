/*
 * Keeps the module resources load from: the one set with AfxSetResourceHandle, or the executable's
 * own module while that is null.
 */
#include "framework/module_state.h"

namespace fw {

namespace {
HINSTANCE g_resourceModule = nullptr;
} // namespace

HINSTANCE AfxGetResourceHandle() noexcept {
    return g_resourceModule ? g_resourceModule : ::GetModuleHandleW(nullptr);
}

void AfxSetResourceHandle(HINSTANCE module) noexcept { g_resourceModule = module; }

} // namespace fw
