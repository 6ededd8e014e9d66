#include "game/game_dialog.h"

#include "dialogs/clean_cache_dlg.h"
#include "dialogs/confirm_dlg.h"
#include "framework/app.h"
#include "framework/step_profile.h"
#include "game/caption_buttons.h"
#include "game/game_session.h"
#include "game/mode_geometry.h"
#include "resource.h"
#include "skin/bitmap_paint.h"

namespace {

constexpr wchar_t kTitle[] = L"QorviSolvane";
// Posted by the first paint: the steps that wait for it (FinishCreation).
constexpr UINT kFirstPainted = WM_APP + 0x47;
constexpr DISPID kNavigateComplete2 = 252;

fw::Rect WorkArea() {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.left, work.top, work.right, work.bottom};
}

// The primary screen, as the desktop window's client rectangle.
fw::Rect Screen() {
    RECT screen{};
    ::GetClientRect(::GetDesktopWindow(), &screen);
    return {screen.left, screen.top, screen.right, screen.bottom};
}

} // namespace

FW_IMPLEMENT_DYNAMIC(CGameDialog, fw::CDialogEx)

FW_MESSAGE_MAP(CGameDialog, fw::CDialogEx) = {
    fw::map::Command<IDC_GAME_CLOSE, &CGameDialog::OnBnClickedClose>(),
    fw::map::Command<IDC_GAME_MAXIMIZE, &CGameDialog::OnBnClickedMaxRestore>(),
    fw::map::Command<IDC_GAME_RESTORE, &CGameDialog::OnBnClickedMaxRestore>(),
    fw::map::Command<IDC_GAME_MINIMIZE, &CGameDialog::OnBnClickedMinimize>(),
    fw::map::Command<IDC_GAME_FULL_SCREEN, &CGameDialog::OnBnClickedFullScreen>(),
    fw::map::Command<IDC_GAME_BOSS_KEY, &CGameDialog::OnBnClickedBossKey>(),
    fw::map::Command<IDC_GAME_CLEAR_CACHE, &CGameDialog::OnBnClickedClearCache>(),
    fw::map::Command<IDC_GAME_REFRESH, &CGameDialog::OnBnClickedRefresh>(),
    fw::map::Command<IDC_GAME_SERVER, &CGameDialog::OnBnClickedServer>(),
    fw::map::Message<WM_TRAYNOTIFY, &CGameDialog::OnTrayNotify>(),
    fw::map::Message<kFirstPainted, &CGameDialog::OnFirstPainted>(),
    fw::map::Command<IDM_TRAY_EXIT, &CGameDialog::OnBnClickedClose>(),
    fw::map::Close<&CGameDialog::OnClose>(),
    fw::map::HotKey<&CGameDialog::OnHotKey>(),
    fw::map::Message<WM_KEYDOWN, &CGameDialog::OnKeyDown>(),
    fw::map::NcHitTest<&CGameDialog::OnNcHitTest>(),
    fw::map::Paint<&CGameDialog::OnPaint>(),
    fw::map::CtlColor<&CGameDialog::OnCtlColor>(),
    fw::map::Size<&CGameDialog::OnSize>(),
    fw::map::LButtonDblClk<&CGameDialog::OnLButtonDblClk>(),
    fw::map::LButtonDown<&CGameDialog::OnLButtonDown>(),
};

FW_EVENTSINK_MAP(CGameDialog, fw::CDialogEx) = {
    fw::sink::Event<IDC_BROWSER, kNavigateComplete2, &CGameDialog::OnNavigateComplete2>(),
};

// The caption bar's list follows game::CaptionButton.
CGameDialog::CGameDialog()
    : fw::CDialogEx(IDD_GAME, nullptr), m_caption(*this, {&m_btnClose,
                                                          &m_btnRestore,
                                                          &m_btnMaximize,
                                                          &m_btnMinimize,
                                                          &m_btnFullScreen,
                                                          &m_btnBossKey,
                                                          &m_btnRefresh,
                                                          &m_btnServer,
                                                          &m_btnClearCache}) {
    m_hIcon = ::LoadIconW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    for (const game::CaptionButtonInfo& info : game::kCaptionButtons)
        m_itemsPlacedByWindow.push_back(static_cast<UINT>(info.id));
    m_itemsPlacedByWindow.push_back(IDC_GAME_TITLE);
}

CGameDialog::~CGameDialog() = default;

void CGameDialog::DoDataExchange(fw::CDataExchange* dx) {
    fw::CDialogEx::DoDataExchange(dx);
    fw::DDX_Control(dx, IDC_BROWSER, m_browser);
    for (const game::CaptionButtonInfo& info : game::kCaptionButtons)
        fw::DDX_Control(dx, info.id, m_caption.Button(info.button));
}

BOOL CGameDialog::OnInitDialog() {
    fw::MarkStep("game: template, controls and browser");
    // The caption controls themselves follow the first paint (MakeCaptionControls); until
    // then the window's paint draws the title bar from their art.
    m_caption.LoadArt();
    fw::CDialogEx::OnInitDialog();
    fw::MarkStep("game: base initialisation");
    SetWindowText(kTitle);
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    SetMaximizedGeometry();
    fw::MarkStep("game: title, texture, geometry");

    // The caption controls, the icons and the tray icon follow the first paint
    // (FinishCreation); the tooltips, the pointer's first visit to a caption button.
    ::RegisterHotKey(m_hWnd, m_nBossHotKeyId, 0, VK_F10);
    ::RegisterHotKey(m_hWnd, m_nFullScreenHotKeyId, 0, VK_F11);
    // Its own taskbar button from here on, although the login window owns it.
    ModifyStyleEx(WS_EX_TOOLWINDOW, WS_EX_APPWINDOW);
    fw::MarkStep("game: hot keys, styles");
    return TRUE;
}

BOOL CGameDialog::PreTranslateMessage(MSG* msg) {
    // Enter and Esc go to the focused control (the game page) as typed.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return FALSE;
    m_caption.RelayEvent(msg);
    return fw::CDialogEx::PreTranslateMessage(msg);
}

LRESULT CGameDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    m_tray.OnWindowMessage(msg);
    return fw::CDialogEx::WindowProc(msg, wp, lp);
}

int CGameDialog::ClientWidth() const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return client.right - client.left;
}

// ---------------------------------------------------------------------------------------------
// The title bar

// The caption buttons and the title image are made where the current mode has them, as
// SetPngImage would size each button for its strip, and the buttons already owner-drawn, as
// CPngButton makes them, instead of being made from the template and then changed and moved
// (each a round trip to the window system). Each new control goes below the ones before it,
// so making them in reverse load order stacks them as raising each in load order would: the
// button whose strip came last lies on top. They are made after the first paint, which
// draws them from their art, or before when anything needs them sooner.
void CGameDialog::MakeCaptionControls() {
    if (m_bCaptionMade || !m_hWnd) return;
    // In a shown window each new control shows and paints itself on its own, and so does
    // each change to one, a round of the window system each (under Wine most of the
    // controls' cost). With the window's redraw off they are made, bound and given their
    // images as in a hidden window, and nothing is painted again afterwards: the window's
    // paint has drawn the title bar as they show it (their art at their places), so the
    // screen already holds their pixels. Turning the redraw off drops whatever waits to be
    // painted (Wine validates the window and its children), so that is painted first.
    const bool shown = (GetStyle() & WS_VISIBLE) != 0;
    if (shown) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendMessage(WM_SETREDRAW, FALSE);
    }
    m_bCaptionMade = true;
    const game::PerCaptionButton<game::CaptionSlot> slots = m_caption.Slots(ClientWidth());
    for (std::size_t i = game::kCaptionButtons.size(); i-- > 0;) {
        const game::CaptionButtonInfo& info = game::kCaptionButtons[i];
        const DWORD hide = game::CaptionButtonShown(info.button, m_nWindowMode) ? 0 : WS_VISIBLE;
        CreateTemplateItem(static_cast<UINT>(info.id),
                           {slots[i].left, 0, slots[i].left + slots[i].width, game::kCaptionHeight},
                           BS_TYPEMASK | hide,
                           BS_OWNERDRAW);
    }
    const DWORD hideTitle = game::CaptionControlsShown(m_nWindowMode).title ? 0 : WS_VISIBLE;
    CreateTemplateItem(IDC_GAME_TITLE, {0, 0, game::kTitleImageWidth, game::kCaptionHeight}, hideTitle);
    UpdateData(); // binds them
    m_caption.InitControls();
    if (shown) SendMessage(WM_SETREDRAW, TRUE);
    fw::MarkStep("game: caption controls made");
}

void CGameDialog::LayoutCaptionButtons() {
    MakeCaptionControls();
    m_caption.Layout(ClientWidth());
    InvalidateRect(nullptr, TRUE);
}

void CGameDialog::OnPaint() {
    if (!m_bFirstPaintSeen) {
        m_bFirstPaintSeen = true;
        PostMessage(kFirstPainted);
    }
    if (IsIconic()) {
        skin::PaintMinimizedIcon(*this, m_hIcon);
        return;
    }
    if (m_nWindowMode == WINDOW_MODE_FULLSCREEN) {
        fw::CDialogEx::OnPaint();
        return;
    }
    fw::CPaintDC dc(m_hWnd);
    m_caption.Paint(dc, ClientWidth(), m_nWindowMode, m_bCaptionMade);
    fw::CDialogEx::OnPaint();
}

void CGameDialog::OnLButtonDown(UINT, POINT point) {
    if (m_nWindowMode == WINDOW_MODE_NORMAL) {
        // The caption drag reads its start point in screen coordinates.
        ::ClientToScreen(m_hWnd, &point);
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    }
    Default();
}

LRESULT CGameDialog::OnNcHitTest(POINT point) { return fw::CDialogEx::OnNcHitTest(point); }

HBRUSH CGameDialog::OnCtlColor(fw::CDC* dc, fw::CWnd* wnd, UINT ctlType) {
    return fw::CDialogEx::OnCtlColor(dc, wnd, ctlType);
}

LRESULT CGameDialog::OnKeyDown(WPARAM, LPARAM) { return Default(); }

// ---------------------------------------------------------------------------------------------
// Display modes

void CGameDialog::PlaceForMode(int mode) {
    const game::ModePlacement place = game::ModeGeometry(mode, WorkArea(), Screen());
    const fw::Rect& w = place.window;
    MoveWindow(w.left, w.top, w.width(), w.height(), TRUE);
    if (place.centred) CenterWindow();
    const fw::Rect& b = place.browser;
    m_browser.MoveWindow(b.left, b.top, b.width(), b.height(), TRUE);
}

void CGameDialog::SetNormalGeometry() { PlaceForMode(WINDOW_MODE_NORMAL); }

void CGameDialog::SetMaximizedGeometry() { PlaceForMode(WINDOW_MODE_MAXIMIZED); }

void CGameDialog::SetFullScreenGeometry() { PlaceForMode(WINDOW_MODE_FULLSCREEN); }

void CGameDialog::ShowCaptionControls(int nCmdShow) {
    MakeCaptionControls();
    m_caption.Show(m_nWindowMode, nCmdShow == SW_SHOW);
}

game::WindowState CGameDialog::CurrentState() const {
    return {m_nWindowMode, IsWindowVisible() != FALSE, IsIconic() != FALSE};
}

void CGameDialog::ApplyModeTrigger(game::ModeTrigger trigger) {
    const game::ModeStep step = game::NextModeStep(CurrentState(), trigger);
    m_nWindowMode = step.next.mode;
    switch (step.action) {
    case game::ModeAction::None:
        break;
    case game::ModeAction::ApplyMode:
        ApplyMode();
        break;
    case game::ModeAction::Minimize:
        ShowWindow(SW_MINIMIZE);
        break;
    case game::ModeAction::Hide:
        // The tray icon is the way back to a hidden window.
        FinishCreation();
        ShowWindow(SW_HIDE);
        break;
    case game::ModeAction::Show:
        ShowWindow(SW_SHOW);
        break;
    }
}

void CGameDialog::ApplyMode() {
    // The controls are shown before the window is resized, and laid out for the new width after.
    if (m_nWindowMode == WINDOW_MODE_FULLSCREEN) {
        ShowCaptionControls(SW_HIDE);
        SetFullScreenGeometry();
        // Until the page shows, the window itself is what covers the old title bar.
        InvalidateRect(nullptr, TRUE);
        return;
    }
    ShowCaptionControls(SW_SHOW);
    PlaceForMode(m_nWindowMode);
    LayoutCaptionButtons();
}

void CGameDialog::ToggleFullScreen() { ApplyModeTrigger(game::ModeTrigger::FullScreenHotKey); }

void CGameDialog::ToggleVisibility() { ApplyModeTrigger(game::ModeTrigger::ToggleVisibility); }

void CGameDialog::OnBnClickedMaxRestore() { ApplyModeTrigger(game::ModeTrigger::MaxRestore); }

void CGameDialog::OnBnClickedMinimize() { ApplyModeTrigger(game::ModeTrigger::Minimize); }

void CGameDialog::OnBnClickedFullScreen() { ApplyModeTrigger(game::ModeTrigger::FullScreenButton); }

void CGameDialog::OnBnClickedBossKey() { ToggleVisibility(); }

void CGameDialog::OnHotKey(UINT id, UINT, UINT) {
    if (static_cast<int>(id) == m_nBossHotKeyId)
        ToggleVisibility();
    else if (static_cast<int>(id) == m_nFullScreenHotKeyId)
        ToggleFullScreen();
    Default();
}

void CGameDialog::OnSize(UINT, int, int) {
    Default();
    ApplyModeTrigger(game::ModeTrigger::SizeChange);
}

void CGameDialog::OnLButtonDblClk(UINT, POINT) {
    OnBnClickedMaxRestore();
    Default();
}

// ---------------------------------------------------------------------------------------------
// Commands and the tray icon

void CGameDialog::OnBnClickedClose() { ConfirmExit(); }

// Alt+F4 and the taskbar's close item ask the same question as the close button.
void CGameDialog::OnClose() { OnBnClickedClose(); }

void CGameDialog::OnBnClickedServer() {
    CConfirmDlg dlg;
    dlg.m_nMode = CONFIRM_CHANGE_SERVER;
    if (dlg.DoModal() != IDOK) return;

    auto* session = dynamic_cast<CGameSession*>(fw::AfxGetApp());
    if (!session) return;
    // This object is deleted here: nothing of it is touched afterwards.
    session->LeaveGame();
    session->ReturnToLogin();
}

void CGameDialog::OnBnClickedRefresh() { m_browser.Refresh(); }

// The cleaner runs modally over the whole work area; what it returns changes nothing here.
void CGameDialog::OnBnClickedClearCache() {
    CCleanCacheDlg dlg;
    dlg.DoModal();
}

LRESULT CGameDialog::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
    if (wParam != CGameTrayIcon::kId) return 1;
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
        ToggleVisibility();
        break;
    case WM_RBUTTONUP:
        CGameTrayIcon::TrackMenu(m_hWnd);
        break;
    default:
        break;
    }
    return 0;
}

void CGameDialog::OnNavigateComplete2(IDispatch*, VARIANT*) {
    if (!m_browser.IsWindowVisible()) m_browser.ShowWindow(SW_SHOW);
}

LRESULT CGameDialog::OnFirstPainted(WPARAM, LPARAM) {
    // Posted messages come before the children's own WM_PAINTs: those are painted first.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    FinishCreation();
    return 0;
}

void CGameDialog::FinishCreation() {
    if (m_bCreationFinished) return;
    m_bCreationFinished = true;
    MakeCaptionControls();
    // Under Wine each icon costs a conversion for the X window's property.
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    fw::MarkStep("game: icons (after the first paint)");
    m_tray.Add(m_hWnd);
    fw::MarkStep("game: tray icon (after the first paint)");
}

void CGameDialog::ReleaseShellResources() {
    m_caption.ReleaseTexture();
    // The window may already be gone with its owner; the releases are harmless then.
    ::UnregisterHotKey(m_hWnd, m_nBossHotKeyId);
    ::UnregisterHotKey(m_hWnd, m_nFullScreenHotKeyId);
    // NIM_DELETE when the icon was added; a step still waiting for the first paint adds none.
    m_tray.Remove();
}
