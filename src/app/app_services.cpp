#include "app/app_services.h"

namespace {
const char* g_visualManager = nullptr;
}

void CMFCVisualManager::SetDefaultManager(const char* visualManagerClass) {
    g_visualManager = visualManagerClass;
}
const char* CMFCVisualManager::DefaultManager() { return g_visualManager; }

void ControlBarCleanUp() {}
