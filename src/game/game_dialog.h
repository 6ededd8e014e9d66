// The game window: a borderless modeless dialog with a drawn title bar of image buttons
// over the browser that shows the game page; three display modes, a boss key, system-wide
// hot keys and a notification-area icon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <array>

#include "browser/web_browser2.h"
#include "framework/dialog.h"
#include "framework/event_sink.h"
#include "framework/gdi.h"
#include "framework/tooltip.h"
#include "game/caption_layout.h"
#include "game/window_modes.h"
#include "skin/png_button.h"

// The tray icon's callback message to the game window.
constexpr UINT WM_TRAYNOTIFY = WM_USER + 0x65;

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
    NOTIFYICONDATAW m_nidTray{};
    fw::CBitmap m_bmpTitleBar;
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
    fw::CToolTipCtrl* m_pToolTip = nullptr;
    // The title artwork shown by the static control 1002, which does not own it.
    fw::CBitmap m_bmpTitleImage;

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

    // What waits for the first paint (the caption controls, the window's icons, the
    // tooltips, then the tray icon), done now if it has not been; nothing once done. The
    // first paint asks for it with a posted message.
    void FinishCreation();
    // Takes the tray icon away for good (NIM_DELETE when it was added): neither the steps
    // after the first paint nor a restarted shell bring it back.
    void RemoveTrayIcon();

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
    void InitCaptionBar();
    bool CaptionButtonShown(int id) const;
    void PaintCaptionArt(HDC dc);
    // The title image and the caption buttons drawn by the window's own paint, as they
    // draw themselves, and then validated: one paint for the whole title bar.
    void PaintCaptionControls(HDC dc);
    void LoadCaptionButtons();
    void AddCaptionToolTips();
    void AddTrayIcon();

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
    // Where the caption buttons go in a client area clientWidth wide, in load order.
    std::array<game::CaptionSlot, 9> CaptionSlotsInLoadOrder(int clientWidth) const;
    std::array<CPngButton*, 9> CaptionButtonsInLoadOrder();
    // The current mode's controls, geometry and button layout.
    void ApplyMode();

    bool m_bCaptionMade = false;      // MakeCaptionControls has run
    bool m_bFirstPaintSeen = false;   // the first paint has posted its message
    bool m_bCreationFinished = false; // FinishCreation has run
    bool m_bTrayIconRemoved = false;  // RemoveTrayIcon has run
};
