#include "framework/control_host.h"

namespace fw {

namespace {
ControlHost* g_controlHost = nullptr;
} // namespace

void InstallControlHost(ControlHost* host) noexcept { g_controlHost = host; }
ControlHost* GetControlHost() noexcept { return g_controlHost; }

} // namespace fw
