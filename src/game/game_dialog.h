// The game window: a borderless modeless dialog with a drawn title bar of image buttons
// over the browser that shows the game page; three display modes, a boss key, system-wide
// hot keys and a notification-area icon. The window holds its messages, modes and
// commands; the title bar (caption_bar.h), the tray icon (tray_icon.h) and the rules of
// modes, places and geometry (window_modes.h, caption_layout.h, mode_geometry.h) are units
// of their own.
#pragma once

#include <windows.h>

#include "browser/web_browser2.h"
#include "framework/dialog.h"
#include "framework/event_sink.h"
#include "game/caption_bar.h"
#include "game/tray_icon.h"
#include "game/window_modes.h"
#include "skin/png_button.h"

class CGameDialog : public fw::CDialogEx {
    FW_DECLARE_RUNTIME_CLASS(CGameDialog)
    FW_DECLARE_MESSAGE_MAP()
    FW_DECLARE_EVENTSINK_MAP()

public:
    CGameDialog();
    ~CGameDialog() override;

    int m_nBossHotKeyId = 1001;
    int m_nFullScreenHotKeyId = 1002;
    int m_nWindowMode = WINDOW_MODE_MAXIMIZED;
    HICON m_hIcon = nullptr;
    CWebBrowser2 m_browser;
    CPngButton m_btnClose;
    CPngButton m_btnRestore;
    CPngButton m_btnMinimize;
    CPngButton m_btnFullScreen;
    CPngButton m_btnBossKey;
    CPngButton m_btnRefresh;
    CPngButton m_btnServer;
    CPngButton m_btnClearCache;
    CPngButton m_btnMaximize;
    // The title bar: texture, title image, the buttons' art, places, tooltips and painting.
    CGameCaptionBar m_caption;
    CGameTrayIcon m_tray;

    BOOL PreTranslateMessage(MSG* msg) override;

    // Geometry of each mode: the window and the browser; nothing shown, hidden or laid out.
    void SetNormalGeometry();
    void SetMaximizedGeometry();
    void SetFullScreenGeometry();
    // The title image and caption buttons, SW_SHOW or SW_HIDE; when shown, the buttons the
    // current mode shows (game::CaptionControlsShown).
    void ShowCaptionControls(int nCmdShow);
    // The caption buttons at their places for the current width, in one batch.
    void LayoutCaptionButtons();
    // F11: maximised <-> full screen, normal -> full screen; nothing while hidden.
    void ToggleFullScreen();
    // The boss key: hides a visible window, shows a hidden one where it was.
    void ToggleVisibility();

    // What waits for the first paint (the caption controls, the window's icons, then the
    // tray icon), done now if it has not been; nothing once done. The first paint asks for
    // it with a posted message.
    void FinishCreation();
    // The teardown's releases, harmless on a window already gone and when repeated: the
    // title-bar texture, both hot keys and the tray icon, for good (neither the steps after
    // the first paint nor a restarted shell bring the icon back).
    void ReleaseShellResources();

    void OnBnClickedClose();
    void OnBnClickedServer();
    void OnBnClickedRefresh();
    void OnBnClickedClearCache();
    void OnBnClickedMaxRestore();
    void OnBnClickedMinimize();
    void OnBnClickedFullScreen();
    void OnBnClickedBossKey();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirstPainted(WPARAM wParam, LPARAM lParam);
    void OnNavigateComplete2(IDispatch* frame, VARIANT* url);

protected:
    void DoDataExchange(fw::CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Enter and Esc never end or hide the game window.
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // Makes the title image and the caption buttons where the current mode has them, and
    // binds them; once.
    void MakeCaptionControls();

    void OnClose();
    void OnHotKey(UINT id, UINT modifiers, UINT virtualKey);
    LRESULT OnKeyDown(WPARAM wp, LPARAM lp);
    LRESULT OnNcHitTest(POINT point);
    void OnPaint();
    HBRUSH OnCtlColor(fw::CDC* dc, fw::CWnd* wnd, UINT ctlType);
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDblClk(UINT flags, POINT point);
    void OnLButtonDown(UINT flags, POINT point);

private:
    game::WindowState CurrentState() const;
    // Runs what the mode rules say for trigger.
    void ApplyModeTrigger(game::ModeTrigger trigger);
    // The current mode's controls, geometry and button layout.
    void ApplyMode();
    // The window and the browser where `mode` puts them.
    void PlaceForMode(int mode);
    int ClientWidth() const;

    bool m_bCaptionMade = false;      // MakeCaptionControls has run
    bool m_bFirstPaintSeen = false;   // the first paint has posted its message
    bool m_bCreationFinished = false; // FinishCreation has run
};
