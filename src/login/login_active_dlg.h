// The login page window laid over the skin window.
#pragma once

#include "browser/web_browser2.h"
#include "framework/dialog.h"

class CLoginDlg;

class CLoginActiveDlg : public fw::CDialogEx {
public:
    explicit CLoginActiveDlg(CLoginDlg* owner = nullptr) : m_pOwner(owner) {}

    CLoginDlg* m_pOwner;
    // The login page's browser (control 1000); refreshed after a change of server.
    CWebBrowser2 m_browser;
};
