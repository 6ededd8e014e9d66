// The launcher itself, with one thing added from inside: whenever the login window is
// shown and no game window exists, the login page's browser is navigated to the next
// game address given on the command line, as a link on the login page would do. That
// one call into the real control is all; everything after it is the launcher's own
// path, driven from outside by the test script.
//
//   road_launcher <game address> [<game address> ...]
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/login_app.h"
#include "login/login_active_dlg.h"
#include "login/login_dlg.h"

namespace {

CLoginApp theApp;

std::vector<std::wstring> g_addresses;
std::size_t g_next = 0;
// Ticks the login window has been shown without a game window; the page gets a
// moment to settle before the "link" is followed.
int g_settled = 0;

void CALLBACK FollowLink(HWND, UINT, UINT_PTR, DWORD) {
    auto* login = static_cast<CLoginDlg*>(theApp.m_pMainWnd);
    const bool waiting = login && login->m_hWnd && ::IsWindowVisible(login->m_hWnd) && !theApp.m_pGameDlg &&
                         login->m_pActiveDlg && login->m_pActiveDlg->m_browser.m_hWnd;
    g_settled = waiting ? g_settled + 1 : 0;
    if (g_settled < 3 || g_next >= g_addresses.size()) return;
    g_settled = 0;
    VARIANT empty;
    ::VariantInit(&empty);
    login->m_pActiveDlg->m_browser.Navigate(g_addresses[g_next++].c_str(), &empty, &empty, &empty, &empty);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    if (wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc)) {
        for (int i = 1; i < argc; ++i)
            g_addresses.emplace_back(argv[i]);
        ::LocalFree(argv);
    }
    ::SetTimer(nullptr, 0, 200, &FollowLink);
    return fw::AfxWinMain(instance);
}
