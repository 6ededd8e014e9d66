// The login skin window: the application's main window, run modally. Its face is the
// per-pixel-alpha PNG 155; the login page window lies over it on the same rectangle.
#pragma once

#include "framework/dialog.h"
#include "framework/event_sink.h"
#include "resource.h"
#include "skin/layered_skin.h"

class CLoginActiveDlg;

// The one rule for the login windows: both are on the screen, the page window directly
// above the face, unless a hand-off has given the screen to the game window; then neither
// is, nor takes the activation, until the game is left (a server change). Every step that
// shows either window asks here, whatever order the start-up and the game addresses come in.
bool LoginWindowsMayShow();

class CLoginDlg : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
    FW_DECLARE_EVENTSINK_MAP()

public:
    explicit CLoginDlg(fw::CWnd* parent = nullptr);

    HICON m_hIcon = nullptr;
    // Which of the two login windows leads a move: TRUE the skin window, FALSE the page window.
    BOOL m_bSkinLeads = FALSE;
    // The page window; deleted by the application after the modal loop, not here.
    CLoginActiveDlg* m_pActiveDlg = nullptr;
    // The face (PNG 155) and the window it is applied to.
    CLayeredSkin m_png;

protected:
    BOOL OnInitDialog() override;
    // Enter and Esc never end the launcher's run.
    void OnOK() override {}
    void OnCancel() override {}

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    LRESULT OnNcHitTest(POINT point);
    void OnMove(int x, int y);
    void OnShowWindow(BOOL show, UINT status);
    LRESULT OnWindowPosChanged(WPARAM wp, LPARAM lp);
    LRESULT OnSetFocus(WPARAM wp, LPARAM lp);
    void OnSize(UINT type, int cx, int cy);
    void OnClose();

private:
    // Creates the page window over the face and shows it.
    void CreatePageWindow();
    // Puts the page window's top-left corner on this window's.
    void MovePageWindowOntoThis();
    // Makes Wine show the page window above this one again (see OnSetFocus).
    void RestackPageWindowAbove();
};
