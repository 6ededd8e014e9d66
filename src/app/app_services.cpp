/*
 * File-level pointers hold the live shell manager and the recorded visual-manager name, which
 * AfxGetShellManager and DefaultManager read back.
 */
#include "app/app_services.h"

namespace {
const char* g_visualManager = nullptr;
CShellManager* g_shellManager = nullptr;
} // namespace

CShellManager::CShellManager() noexcept { g_shellManager = this; }

CShellManager::~CShellManager() {
    // Deleting an older instance leaves a newer one registered.
    if (g_shellManager == this) g_shellManager = nullptr;
}

CShellManager* AfxGetShellManager() noexcept { return g_shellManager; }

void CMFCVisualManager::SetDefaultManager(const char* visualManagerClass) {
    g_visualManager = visualManagerClass;
}
const char* CMFCVisualManager::DefaultManager() { return g_visualManager; }

void ControlBarCleanUp() {}
