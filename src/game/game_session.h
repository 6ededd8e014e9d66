// What the game window asks of the launcher that opened it, for the server-change command:
// to be torn down, then the login page back. The application object implements it (the
// teardown through its hand-off part), and the window reaches it through AfxGetApp, so
// the game window's files never include the application's or the login windows'.
#pragma once

class CGameSession {
public:
    // Deletes the game window; the caller touches nothing of it afterwards.
    virtual void LeaveGame() = 0;
    // Shows and activates the login window and reloads its page.
    virtual void ReturnToLogin() = 0;

protected:
    CGameSession() = default;
    ~CGameSession() = default;
    CGameSession(const CGameSession&) = default;
    CGameSession& operator=(const CGameSession&) = default;
};
