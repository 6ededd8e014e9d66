// The application object: start-up, the modal run of the login window that holds
// the launcher's whole run, and the shut-down order.
#pragma once

#include "framework/app.h"

class CImpIDispatch;
class CGameDialog;

class CLoginApp : public fw::CWinApp {
    FW_DECLARE_MESSAGE_MAP()

public:
    CLoginApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Deletes the game window (m_pGameDlg is cleared first); nothing when there is none.
    void LeaveGame();

    ULONG_PTR m_gdiplusToken = 0;
    CImpIDispatch* m_pExternal = nullptr;
    CGameDialog* m_pGameDlg = nullptr;
};

// The application object of this process.
CLoginApp& LoginApp();

// The single game window: created hidden on first use and kept in m_pGameDlg; later
// calls return the same window. Null when the window cannot be created.
CGameDialog* GetOrCreateGameDialog();

// The hand-off from the login page: opens url in the game window, shows and activates
// it and hides the login windows.
void EnterGame(const wchar_t* url);
