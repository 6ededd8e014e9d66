// The login page window: a colour-keyed popup laid exactly over the skin window. It
// shows the login page and the minimise and close buttons, and hands navigations to a
// game address over to the game window.
#pragma once

#include <windows.h>

#include "browser/web_browser2.h"
#include "framework/dialog.h"
#include "framework/event_sink.h"
#include "framework/gdi.h"
#include "skin/png_button.h"

class CLoginDlg;

class CLoginActiveDlg : public fw::CDialogEx {
    FW_DECLARE_RUNTIME_CLASS(CLoginActiveDlg)
    FW_DECLARE_MESSAGE_MAP()
    FW_DECLARE_EVENTSINK_MAP()

public:
    explicit CLoginActiveDlg(CLoginDlg* owner = nullptr);
    ~CLoginActiveDlg() override;

    // Everything painted in this colour is see-through (and lets the mouse through).
    fw::CBrush m_brKey;
    COLORREF m_clrKey = RGB(255, 255, 0);
    CLoginDlg* m_pOwner;
    // The login page's browser (control 1000); refreshed after a change of server.
    CWebBrowser2 m_browser;
    CPngButton m_btnMin;
    CPngButton m_btnClose;

protected:
    void DoDataExchange(fw::CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Enter and Esc never end or hide the page window.
    void OnOK() override {}
    void OnCancel() override {}

    void OnMove(int x, int y);
    LRESULT OnNcHitTest(POINT point);
    HBRUSH OnCtlColor(fw::CDC* dc, fw::CWnd* wnd, UINT ctlType);
    void OnBnClickedMin();
    void OnBnClickedClose();

    void OnDocumentComplete(IDispatch* frame, VARIANT* url);
    void OnNavigateComplete2(IDispatch* frame, VARIANT* url);
    void OnBeforeNavigate2(IDispatch* frame, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                           VARIANT* postData, VARIANT* headers, BOOL* cancel);

private:
    void InitButtons();
};
