// The application object: start-up, the modal run of the login window that holds
// the launcher's whole run, and the shut-down order.
#pragma once

#include "app/game_handoff.h"
#include "framework/app.h"

class CImpIDispatch;

// The game window's part (m_pGameDlg, LeaveGame, EnterGame) comes from CGameHandoff.
class CLoginApp : public fw::CWinApp, public CGameHandoff {
    FW_DECLARE_MESSAGE_MAP()

public:
    CLoginApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    void ReturnToLogin() override;
    void StartPageServices() override;

    ULONG_PTR m_gdiplusToken = 0;
    CImpIDispatch* m_pExternal = nullptr;

private:
    bool m_bPageServicesStarted = false;
};

// The application object of this process.
CLoginApp& LoginApp();
