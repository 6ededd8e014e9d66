// The hand-off between the login page and the single game window: the window is created
// on first use (GetOrCreateGameDialog), opened at each game address (EnterGame, which the
// login page reaches through CLoginServices) and torn down by LeaveGame. The application
// object takes this part on as a base, so it holds m_pGameDlg and LeaveGame; this unit
// knows nothing else of the application.
#pragma once

#include <windows.h>

#include <string>

#include "game/game_session.h"
#include "login/login_services.h"

class CGameDialog;

class CGameHandoff : public CGameSession, public CLoginServices {
public:
    CGameHandoff(const CGameHandoff&) = delete;
    CGameHandoff& operator=(const CGameHandoff&) = delete;

    // Releases the title-bar texture, both hot keys and the tray icon, clears m_pGameDlg,
    // then deletes the game window; nothing when there is none. A game address that
    // arrives while the window is being deleted is opened from the message loop once the
    // caller is done, in a fresh window.
    void LeaveGame() override;

    // Opens url in the game window, shows and activates it, then hides the login windows
    // (the application's main window); from then on the game has taken over until
    // LeaveGame. During LeaveGame's teardown the address waits for the message loop.
    void EnterGame(const wchar_t* url) override;
    bool GameHasTakenOver() const override { return m_bTookOver; }

    // The single game window; null when there is none.
    CGameDialog* m_pGameDlg = nullptr;

protected:
    // The one hand-off of the process; it registers itself for the free functions below.
    CGameHandoff();
    ~CGameHandoff();

private:
    friend CGameDialog* GetOrCreateGameDialog();

    // Keeps url (the last one wins) and asks the message loop to open it.
    void DeferEnterGame(const wchar_t* url);
    void DropDeferred() noexcept;
    static void CALLBACK OnDeferredTimer(HWND, UINT, UINT_PTR timer, DWORD) noexcept;

    bool m_bLeaving = false;       // LeaveGame is deleting the window
    bool m_bTookOver = false;      // a hand-off showed the game window; cleared by LeaveGame
    std::wstring m_strDeferredUrl; // a game address that arrived meanwhile
    UINT_PTR m_nDeferredTimer = 0; // the thread timer that opens it
};

// The single game window: created hidden on first use and kept in m_pGameDlg; later
// calls return the same window. Null when the window cannot be created, and while
// LeaveGame is deleting the previous one.
CGameDialog* GetOrCreateGameDialog();
