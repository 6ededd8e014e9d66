// How the embedded browser treats the operator's pages: the document mode the WebBrowser
// control renders them in and whether it plays the navigation sounds. Both must be in
// place before the first control is created: the control reads them when it starts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace browser {

struct BrowserFeatureSettings {
    // The FEATURE_BROWSER_EMULATION value for this executable (11000: IE11 standards mode);
    // none leaves the control's own default and the registry alone.
    std::optional<DWORD> documentMode;
    // No navigation sounds in this process.
    bool quietNavigation = false;
};

// What this build was made with (LAUNCHER_DOCUMENT_MODE, LAUNCHER_QUIET_NAVIGATION).
BrowserFeatureSettings BuiltBrowserFeatureSettings();

// Puts the settings in place for the rest of the process. Nothing fails outward: a
// profile whose registry cannot be written starts the browser as without the setting.
void ApplyBrowserFeatures(const BrowserFeatureSettings& settings);

// Where the emulation values live, under HKEY_CURRENT_USER.
inline constexpr wchar_t kBrowserEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// The running executable's file name ("QorviSolvane.exe", or whatever a copy is called);
// empty when the system does not tell.
std::wstring RunningExecutableName();

} // namespace browser
