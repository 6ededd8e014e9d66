/*
 * Applies the build's browser settings at start-up. ApplyBrowserFeatures finds the executable's
 * file name, then KeepDocumentMode reads and, if needed, writes its emulation value through
 * RegistryEmulationValues. That class opens the current user's key afresh for each read or write
 * and closes it through UniqueRegistryKey. Quiet navigation is switched on for this process only.
 * Registry failures are dropped, so start-up goes on as without the setting.
 */
#include "browser/browser_features.h"

#include <urlmon.h>

#include <vector>

#include "browser/document_mode.h"
#include "browser/executable_name.h"
#include "framework/handles.h"

namespace browser {
namespace {

using UniqueRegistryKey = fw::UniqueHandle<HKEY, ::RegCloseKey>;

// The values under the current user's FEATURE_BROWSER_EMULATION key. Each call opens the
// key with only the access it needs: reading one asks for no write access.
class RegistryEmulationValues final : public EmulationValues {
public:
    std::optional<std::uint32_t> Read(std::wstring_view name) override {
        HKEY opened = nullptr;
        // A missing key reads as no value, so KeepDocumentMode goes on to Write, which creates it.
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kBrowserEmulationKey, 0, KEY_QUERY_VALUE, &opened) !=
            ERROR_SUCCESS)
            return std::nullopt;
        UniqueRegistryKey key(opened);
        const std::wstring valueName(name);
        DWORD type = REG_NONE, stored = 0, size = sizeof(stored);
        // A longer value does not fit and fails with ERROR_MORE_DATA.
        if (::RegQueryValueExW(
                key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof(stored))
            return std::nullopt;
        return stored;
    }

    void Write(std::wstring_view name, std::uint32_t mode) override {
        HKEY opened = nullptr;
        // Creates the key when it is absent, asking only for set-value access.
        if (::RegCreateKeyExW(HKEY_CURRENT_USER,
                              kBrowserEmulationKey,
                              0,
                              nullptr,
                              REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE,
                              nullptr,
                              &opened,
                              nullptr) != ERROR_SUCCESS)
            return;
        UniqueRegistryKey key(opened);
        const std::wstring valueName(name);
        const DWORD value = mode;
        ::RegSetValueExW(
            key.get(), valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }
};

} // namespace

std::wstring RunningExecutableName() {
    // GetModuleFileNameW cuts a path that does not fit and returns the buffer's size.
    std::vector<wchar_t> path(MAX_PATH);
    // Example: a 300-character path fills the 260-wide buffer and returns 260, so the buffer
    // doubles to 520 and the next call returns 300. Once the buffer reaches 32768 characters the
    // loop gives up.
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
        RegistryEmulationValues registry;
        // An unknown executable name writes nothing, since the value is keyed by that name.
        if (!name.empty()) KeepDocumentMode(registry, name, *settings.documentMode);
    }
    if (settings.quietNavigation)
        ::CoInternetSetFeatureEnabled(FEATURE_DISABLE_NAVIGATION_SOUNDS, SET_FEATURE_ON_PROCESS, TRUE);
}

} // namespace browser
