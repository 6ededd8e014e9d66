#include "browser/browser_features.h"

#include <urlmon.h>

#include <vector>

#include "browser/executable_name.h"
#include "framework/handles.h"

namespace browser {
namespace {

using UniqueRegistryKey = fw::UniqueHandle<HKEY, ::RegCloseKey>;

// The value `name` holds `mode` as a DWORD afterwards, unless the registry refuses. An
// equal value is left untouched (no write, so no change notification and no new
// last-write time); a value of another type or size is replaced.
void StoreDocumentMode(const std::wstring& name, DWORD mode) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER,
                          kBrowserEmulationKey,
                          0,
                          nullptr,
                          REG_OPTION_NON_VOLATILE,
                          KEY_QUERY_VALUE | KEY_SET_VALUE,
                          nullptr,
                          &opened,
                          nullptr) != ERROR_SUCCESS)
        return;
    UniqueRegistryKey key(opened);
    DWORD type = REG_NONE, stored = 0, size = sizeof(stored);
    if (::RegQueryValueExW(
            key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof(stored) && stored == mode)
        return;
    ::RegSetValueExW(
        key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof(mode));
}

} // namespace

std::wstring RunningExecutableName() {
    // GetModuleFileNameW cuts a path that does not fit and returns the buffer's size.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) return std::wstring(ExecutableFileName({path.data(), length}));
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

void ApplyBrowserFeatures(const BrowserFeatureSettings& settings) {
    if (settings.documentMode) {
        const std::wstring name = RunningExecutableName();
        if (!name.empty()) StoreDocumentMode(name, *settings.documentMode);
    }
    if (settings.quietNavigation)
        ::CoInternetSetFeatureEnabled(FEATURE_DISABLE_NAVIGATION_SOUNDS, SET_FEATURE_ON_PROCESS, TRUE);
}

} // namespace browser
