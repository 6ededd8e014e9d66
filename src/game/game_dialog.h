// The game window: a borderless modeless dialog whose browser shows the game page.
#pragma once

#include "browser/web_browser2.h"
#include "framework/dialog.h"

class CGameDialog : public fw::CDialogEx {
public:
    CGameDialog();

    CWebBrowser2 m_browser;

protected:
    void DoDataExchange(fw::CDataExchange* dx) override;
    // Enter and Esc never end or hide the game window.
    void OnOK() override {}
    void OnCancel() override {}
};
