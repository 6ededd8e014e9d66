#include "app/game_handoff.h"

#include <utility>

#include "framework/app.h"
#include "game/game_dialog.h"
#include "resource.h"

namespace {
CGameHandoff* g_handoff = nullptr;
} // namespace

CGameHandoff::CGameHandoff() { g_handoff = this; }

CGameHandoff::~CGameHandoff() {
    DropDeferred();
    if (g_handoff == this) g_handoff = nullptr;
}

CGameDialog* GetOrCreateGameDialog() {
    CGameHandoff* handoff = g_handoff;
    if (!handoff || handoff->m_bLeaving) return nullptr;
    if (handoff->m_pGameDlg) return handoff->m_pGameDlg;
    auto* dialog = new CGameDialog;
    handoff->m_pGameDlg = dialog;
    // No parent: the application's main window (the login window) becomes the owner.
    if (!dialog->Create(IDD_GAME, nullptr)) {
        handoff->m_pGameDlg = nullptr;
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_HIDE);
    return dialog;
}

void CGameHandoff::LeaveGame() {
    if (!m_pGameDlg || m_bLeaving) return;
    m_pGameDlg->ReleaseShellResources();
    // The browsers may pump messages while the window dies, and the login page may hand a
    // game address over meanwhile: that one waits (EnterGame) instead of making a second
    // window beside this one. m_pGameDlg is cleared before the delete, so nothing reached
    // during the teardown sees a dying object.
    m_bLeaving = true;
    delete std::exchange(m_pGameDlg, nullptr);
    m_bLeaving = false;
}

void EnterGame(const wchar_t* url) {
    CGameHandoff* handoff = g_handoff;
    if (!handoff) return;
    if (handoff->m_bLeaving) {
        handoff->DeferEnterGame(url);
        return;
    }
    // This address is newer than one still waiting from a teardown.
    handoff->DropDeferred();
    CGameDialog* game = GetOrCreateGameDialog();
    // Without a game window the login windows stay as they are.
    if (!game) return;
    VARIANT empty;
    ::VariantInit(&empty);
    game->m_browser.Navigate(url, &empty, &empty, &empty, &empty);
    game->ShowWindow(SW_SHOWNORMAL);
    game->SetActiveWindow();
    // Hiding the skin window hides the page window with it.
    if (fw::CWnd* main = fw::AfxGetMainWnd()) main->ShowWindow(SW_HIDE);
    ::VariantClear(&empty);
}

// A thread timer rather than a call at the end of LeaveGame: its caller (the server
// change) goes on to show the login window, which must come before the game window.
void CGameHandoff::DeferEnterGame(const wchar_t* url) {
    m_strDeferredUrl = url;
    if (!m_nDeferredTimer) m_nDeferredTimer = ::SetTimer(nullptr, 0, 0, &CGameHandoff::OnDeferredTimer);
}

void CGameHandoff::DropDeferred() noexcept {
    if (m_nDeferredTimer) ::KillTimer(nullptr, std::exchange(m_nDeferredTimer, 0));
    m_strDeferredUrl.clear();
}

void CALLBACK CGameHandoff::OnDeferredTimer(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    ::KillTimer(nullptr, timer);
    CGameHandoff* handoff = g_handoff;
    if (!handoff || handoff->m_nDeferredTimer != timer) return;
    handoff->m_nDeferredTimer = 0;
    const std::wstring url = std::move(handoff->m_strDeferredUrl);
    handoff->m_strDeferredUrl.clear();
    try {
        if (!url.empty()) EnterGame(url.c_str());
    } catch (...) {
        // Nothing crosses the message loop; the login windows stay as they are.
    }
}
