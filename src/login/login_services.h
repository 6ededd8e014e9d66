// What the login window asks of the application before it creates its page window: the
// services only the page needs (the common controls for its buttons and tooltips, OLE for
// its browser control, GDI+ for its image buttons).
// They start after the face is on the screen, since loading them takes longer than showing
// it. The application object implements it, and the window reaches it through AfxGetApp, so
// the login windows' files never include the application's.
#pragma once

class CLoginServices {
public:
    // Starts them once; later calls do nothing.
    virtual void StartPageServices() = 0;

protected:
    CLoginServices() = default;
    ~CLoginServices() = default;
    CLoginServices(const CLoginServices&) = default;
    CLoginServices& operator=(const CLoginServices&) = default;
};
