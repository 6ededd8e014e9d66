#include "framework/app.h"

#include <optional>

#include "framework/delay_load.h"
#include "framework/message_loop.h"
#include "framework/ole_session.h"
#include "framework/step_profile.h"

namespace fw {

namespace {
CWinApp* g_app = nullptr;
// The OLE session of AfxWinMain's run, while it runs.
std::optional<OleSession>* g_oleSession = nullptr;
} // namespace

CWinApp* AfxGetApp() noexcept { return g_app; }

HINSTANCE AfxGetInstanceHandle() noexcept {
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : ::GetModuleHandleW(nullptr);
}

FW_MESSAGE_MAP(CWinApp, CWinThread) = {};

CWinApp::CWinApp(const wchar_t* appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    if (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART)
        ::RegisterApplicationRestart(nullptr, 0);
    return TRUE;
}

int CWinApp::ExitInstance() { return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0; }

int CWinApp::Run() {
    while (PumpOneMessage()) {
    }
    return ExitInstance();
}

int AfxWinMain(HINSTANCE instance) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    ReportDelayLoadFailures();
    app->m_hInstance = instance;
    AfxSetResourceHandle(instance);
    MarkStep("app: entry");
    // Started by AfxOleInit when the first window needs it, not here: loading OLE takes
    // longer than showing a window. It ends after the application's last step.
    std::optional<OleSession> ole;
    g_oleSession = &ole;
    const int code = app->InitInstance() ? app->Run() : app->ExitInstance();
    g_oleSession = nullptr;
    return code;
}

void AfxOleInit() noexcept {
    if (!g_oleSession || g_oleSession->has_value()) return;
    g_oleSession->emplace();
    MarkStep("app: OLE initialised");
}

} // namespace fw
