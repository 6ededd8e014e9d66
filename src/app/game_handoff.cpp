// The single game window's life: created on first use, torn down by LeaveGame.
#include <windows.h>
#include <shellapi.h>

#include <utility>

#include "app/login_app.h"
#include "game/game_dialog.h"
#include "resource.h"

CGameDialog* GetOrCreateGameDialog() {
    CLoginApp& app = LoginApp();
    if (app.m_pGameDlg) return app.m_pGameDlg;
    auto* dialog = new CGameDialog;
    app.m_pGameDlg = dialog;
    // No parent: the application's main window (the login window) becomes the owner.
    if (!dialog->Create(IDD_GAME, nullptr)) {
        app.m_pGameDlg = nullptr;
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_HIDE);
    return dialog;
}

void CLoginApp::LeaveGame() {
    if (!m_pGameDlg) return;
    CGameDialog& game = *m_pGameDlg;
    game.m_bmpTitleBar.DeleteObject();
    // The window may already be gone with its owner; the releases are harmless then.
    ::UnregisterHotKey(game.m_hWnd, game.m_nBossHotKeyId);
    ::UnregisterHotKey(game.m_hWnd, game.m_nFullScreenHotKeyId);
    ::Shell_NotifyIconW(NIM_DELETE, &game.m_nidTray);
    // Cleared before the delete, so nothing reached during the teardown sees a dying object.
    delete std::exchange(m_pGameDlg, nullptr);
}

void EnterGame(const wchar_t* url) {
    CGameDialog* game = GetOrCreateGameDialog();
    // Without a game window the login windows stay as they are.
    if (!game) return;
    VARIANT empty;
    ::VariantInit(&empty);
    game->m_browser.Navigate(url, &empty, &empty, &empty, &empty);
    game->ShowWindow(SW_SHOWNORMAL);
    game->SetActiveWindow();
    // Hiding the skin window hides the page window with it.
    if (fw::CWnd* main = LoginApp().m_pMainWnd) main->ShowWindow(SW_HIDE);
    ::VariantClear(&empty);
}
