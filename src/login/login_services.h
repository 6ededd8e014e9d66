// What the login windows ask of the application: the services only the page window needs,
// and the hand-off to the game window. The application object implements it, and the
// windows reach it through AfxGetApp, so the login windows' files include nothing of the
// application's or the game window's.
#pragma once

#include "framework/app.h"

class CLoginServices {
public:
    // Starts what only the page window needs (the common controls for its buttons and
    // tooltips, OLE for its browser control, GDI+ for its image buttons) once; later calls
    // do nothing. The login window asks for them after its face is on the screen, since
    // loading them takes longer than showing it.
    virtual void StartPageServices() = 0;

    // The hand-off from the login page: opens url in the game window, shows and activates
    // it and hides both login windows. Without a game window the login windows stay.
    virtual void EnterGame(const wchar_t* url) = 0;

    // True from a hand-off that showed the game window until the game is left (a server
    // change). Meanwhile no step shows a login window: every step that shows one asks here.
    virtual bool GameHasTakenOver() const = 0;

protected:
    CLoginServices() = default;
    ~CLoginServices() = default;
    CLoginServices(const CLoginServices&) = default;
    CLoginServices& operator=(const CLoginServices&) = default;
};

// The application's login services; null for an application that has none (a test's own
// set-up, where the page services are already running and no game window is made).
inline CLoginServices* AppLoginServices() { return dynamic_cast<CLoginServices*>(fw::AfxGetApp()); }
