#include "app/login_app.h"

#include <commctrl.h>
#include <gdiplus.h>

#include <utility>

#include "app/app_services.h"
#include "browser/browser_features.h"
#include "browser/custom_occ_manager.h"
#include "browser/imp_idispatch.h"
#include "framework/step_profile.h"
#include "game/game_art.h"
#include "login/login_active_dlg.h"
#include "login/login_dlg.h"
#include "skin/art_cache.h"
#include "skin/art_warmup.h"

namespace {
constexpr UINT ID_HELP = 0xE146;
constexpr wchar_t kRegistryKey[] = L"应用程序向导生成的本地应用程序";
} // namespace

CLoginApp& LoginApp() { return *static_cast<CLoginApp*>(fw::AfxGetApp()); }

// The one way back from the game: LeaveGame has ended the game's hold on the screen.
void CLoginApp::ReturnToLogin() {
    fw::CWnd* main = fw::AfxGetMainWnd();
    if (!main || GameHasTakenOver()) return;
    main->ShowWindow(SW_SHOWNORMAL);
    main->SetActiveWindow();
    auto* login = dynamic_cast<CLoginDlg*>(main);
    if (login && login->m_pActiveDlg) login->m_pActiveDlg->m_browser.Refresh();
}

FW_MESSAGE_MAP(CLoginApp, fw::CWinApp) = {
    fw::map::Command<ID_HELP, &CLoginApp::OnHelp>(),
};

CLoginApp::CLoginApp() : fw::CWinApp(nullptr) {
    m_dwRestartManagerSupportFlags = fw::AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

void CLoginApp::StartPageServices() {
    if (std::exchange(m_bPageServicesStarted, true)) return;
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&icc);
    fw::MarkStep("app: common controls initialised");
    fw::AfxOleInit();
    Gdiplus::GdiplusStartupInput gdiplusInput; // version 1, no callback, nothing suppressed
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);
    browser::ApplyBrowserFeatures(browser::BuiltBrowserFeatureSettings()); // before the first browser control
    fw::MarkStep("app: page services started");
}

BOOL CLoginApp::InitInstance() {
    fw::MarkStep("app: start-up");
    fw::CWinApp::InitInstance();

    // The manager stays registered for the life of the process and is never deleted.
    auto* occManager = new CCustomOccManager;
    m_pExternal = new CImpIDispatch;
    occManager->SetExternal(m_pExternal);
    fw::AfxEnableControlContainer(occManager);

    // The common controls, OLE and GDI+ start with the login page window (StartPageServices),
    // after the face.

    auto* shellManager = new CShellManager;
    CMFCVisualManager::SetDefaultManager(kVisualManagerWindows);
    SetRegistryKey(kRegistryKey);

    fw::MarkStep("app: services started");
    // Decoded while the login window waits for the player, so that the game window
    // decodes nothing when it is created.
    skin::WarmArtWhenIdle(fw::AfxGetResourceHandle(), game::GameWindowArt());

    {
        CLoginDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();

        // The page window's window went with its owner; only the object is left.
        if (dlg.m_pActiveDlg) {
            delete dlg.m_pActiveDlg;
            dlg.m_pActiveDlg = nullptr;
        }
        LeaveGame();
        delete shellManager;
        // After the game window, so that no browser can still hand the object out; the
        // manager forgets it first, so nothing created later can reach the freed object.
        if (m_pExternal) {
            occManager->SetExternal(nullptr);
            delete std::exchange(m_pExternal, nullptr);
        }
        ControlBarCleanUp();
        m_pMainWnd = nullptr;
    }
    // Every window that showed the shared artwork is gone; GDI+ is still running.
    skin::StopWarmingArt();
    skin::ArtCache::Instance().Release();
    return FALSE;
}

int CLoginApp::ExitInstance() { return fw::CWinApp::ExitInstance(); }
