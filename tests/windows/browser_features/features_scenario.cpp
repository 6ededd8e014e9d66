// The launcher's own start-up, built with or without the browser settings (see
// CMakeLists.txt), reporting what the browser control found when it was created and what
// holds once the login window is up. Started by browser_features_test.cpp as
//   <exe> <report file> <value name>
// it writes one "key=value" line each to the report file and closes the login window:
//   controls          browser controls created ("Shell Embedding" windows)
//   value_at_control  the emulation value named <value name> when the first one was made
//   value_when_up     the same once the login window and its page window are up
//   quiet_at_control  1 when the process had the navigation sounds off at that moment
//   quiet_when_up     the same once the windows are up
// A value is written "missing", or "<type>:<number>" for a DWORD and "<type>:?" otherwise.
#include <windows.h>
#include <shellapi.h>
#include <urlmon.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/login_app.h"
#include "browser/browser_features.h"
#include "login/login_active_dlg.h"
#include "login/login_dlg.h"

namespace {

CLoginApp theApp;

std::wstring g_report;
std::wstring g_valueName;
int g_controls = 0;
std::string g_valueAtControl = "none";
int g_quietAtControl = -1;
HHOOK g_hook = nullptr;

std::string EmulationValue() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, browser::kBrowserEmulationKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return "missing";
    DWORD type = 0, value = 0, size = sizeof(value);
    const LSTATUS status =
        ::RegQueryValueExW(key, g_valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND) return "missing";
    if (status == ERROR_SUCCESS && type == REG_DWORD)
        return std::to_string(type) + ":" + std::to_string(value);
    return std::to_string(type) + ":?";
}

int QuietNavigation() {
    return ::CoInternetIsFeatureEnabled(FEATURE_DISABLE_NAVIGATION_SOUNDS, GET_FEATURE_FROM_PROCESS) == S_OK
               ? 1
               : 0;
}

// Sees every window this thread creates, the browser control's among them, before the
// window exists for anyone else.
LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        wchar_t className[64] = L"";
        ::GetClassNameW(reinterpret_cast<HWND>(wParam), className, 64);
        if (std::wcscmp(className, L"Shell Embedding") == 0 && g_controls++ == 0) {
            g_valueAtControl = EmulationValue();
            g_quietAtControl = QuietNavigation();
        }
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

bool WindowsUp() {
    const auto* login = dynamic_cast<CLoginDlg*>(theApp.m_pMainWnd);
    return login && login->IsWindowVisible() && login->m_pActiveDlg &&
           ::IsWindow(login->m_pActiveDlg->m_hWnd) && ::IsWindow(login->m_pActiveDlg->m_browser.m_hWnd);
}

void CALLBACK Watch(HWND, UINT, UINT_PTR id, DWORD) {
    if (!WindowsUp()) return;
    ::KillTimer(nullptr, id);
    std::ofstream report(std::filesystem::path(g_report), std::ios::trunc);
    report << "controls=" << g_controls << "\n"
           << "value_at_control=" << g_valueAtControl << "\n"
           << "value_when_up=" << EmulationValue() << "\n"
           << "quiet_at_control=" << g_quietAtControl << "\n"
           << "quiet_when_up=" << QuietNavigation() << "\n";
    report.close();
    ::PostMessageW(theApp.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc != 3) return 2;
    g_report = argv[1];
    g_valueName = argv[2];
    ::LocalFree(argv);
    // A run that never gets its windows up must not hang the test that started it.
    std::thread([] {
        ::Sleep(40000);
        ::ExitProcess(3);
    }).detach();
    g_hook = ::SetWindowsHookExW(WH_CBT, &WatchCreation, nullptr, ::GetCurrentThreadId());
    ::SetTimer(nullptr, 0, 50, &Watch);
    const int code = fw::AfxWinMain(instance);
    ::UnhookWindowsHookEx(g_hook);
    return code;
}
