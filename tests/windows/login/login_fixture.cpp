/*
 * Wraps each login test in OLE setup and the launcher's external object and control-container
 * manager, then runs the login window modally with the test body called from inside its message
 * loop. Smaller helpers take a waiting quit code, navigate with empty optional arguments, count
 * WM_MOVE messages per window through a thread hook, and reduce text to ASCII. All MoveCounter
 * instances share one map and one hook handle.
 */
#include "login_fixture.h"

#include <map>

#include "framework/dialog.h"
#include "support/input.h"
#include "support/pump.h"

namespace login_test {

void LoginFixture::SetUp() {
    testing_support::ArmWatchdog(80000);
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    app.m_pExternal = &external;
    fw::AfxEnableControlContainer(&manager);
    testing_support::MovePointer({2, 2});
}

void LoginFixture::TearDown() {
    fw::AfxEnableControlContainer(nullptr);
    app.m_pExternal = nullptr;
    ::OleUninitialize();
}

INT_PTR LoginFixture::Run(const std::function<void(CLoginDlg&)>& during) {
    CLoginDlg dlg;
    app.m_pMainWnd = &dlg;
    // Reposts itself every 20 ms until the dialog and its page window are both visible, then pumps
    // 150 ms and runs the body once without reposting.
    std::function<void()> poll = [&] {
        if (dlg.m_hWnd && ::IsWindowVisible(dlg.m_hWnd) && dlg.m_pActiveDlg &&
            ::IsWindowVisible(dlg.m_pActiveDlg->m_hWnd)) {
            PumpFramework(150);
            during(dlg);
            return;
        }
        testing_support::PostDelayed(20, poll);
    };
    testing_support::PostDelayed(20, poll);
    const INT_PTR result = dlg.DoModal();
    delete dlg.m_pActiveDlg;
    dlg.m_pActiveDlg = nullptr;
    app.LeaveGame();
    app.m_pMainWnd = nullptr;
    return result;
}

int TakeQuitCode() {
    MSG msg;
    // Only WM_QUIT is removed, so other queued messages stay.
    if (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return static_cast<int>(msg.wParam);
    return -1;
}

void NavigatePlain(CWebBrowser2& browser, const std::wstring& url) {
    VARIANT empty;
    ::VariantInit(&empty);
    browser.Navigate(url.c_str(), &empty, &empty, &empty, &empty);
    ::VariantClear(&empty);
}

namespace {
std::map<HWND, int> g_moves;
HHOOK g_hook = nullptr;

LRESULT CALLBACK CountMoves(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (msg->message == WM_MOVE) ++g_moves[msg->hwnd];
    }
    return ::CallNextHookEx(g_hook, code, wp, lp);
}
} // namespace

MoveCounter::MoveCounter() {
    g_moves.clear();
    // Hooks this thread only, so WM_MOVE sent to windows of other threads is not counted.
    g_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CountMoves, nullptr, ::GetCurrentThreadId());
}
MoveCounter::~MoveCounter() {
    if (g_hook) ::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
}
int MoveCounter::CountFor(HWND hwnd) const {
    auto it = g_moves.find(hwnd);
    return it == g_moves.end() ? 0 : it->second;
}
void MoveCounter::Reset() { g_moves.clear(); }

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace login_test
