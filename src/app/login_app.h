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

    // Tears the game window down (hot keys, tray icon, object); nothing when there is none.
    void LeaveGame();

    ULONG_PTR m_gdiplusToken = 0;
    CImpIDispatch* m_pExternal = nullptr;
    CGameDialog* m_pGameDlg = nullptr;
};

// The application object of this process.
CLoginApp& LoginApp();
