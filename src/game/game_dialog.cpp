#include "game/game_dialog.h"

#include <commctrl.h>

#include <array>
#include <memory>
#include <type_traits>
#include <utility>

#include "dialogs/clean_cache_dlg.h"
#include "dialogs/confirm_dlg.h"
#include "framework/app.h"
#include "framework/handles.h"
#include "framework/step_profile.h"
#include "game/caption_layout.h"
#include "game/game_session.h"
#include "resource.h"
#include "skin/bitmap_paint.h"

namespace {

constexpr wchar_t kTitle[] = L"QorviSolvane";
constexpr UINT kTrayIconId = 128;
constexpr UINT kTrayFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
// Posted by the first paint: the steps that wait for it (FinishCreation).
constexpr UINT kFirstPainted = WM_APP + 0x47;
constexpr DISPID kNavigateComplete2 = 252;
constexpr int kTitleImageWidth = 83;
constexpr int kNormalWidth = 1000;
constexpr int kNormalHeight = 700;

static_assert(sizeof(void*) != 4 || sizeof(NOTIFYICONDATAW) == 956, "the full current tray record");

struct MenuDeleter {
    void operator()(HMENU menu) const noexcept { ::DestroyMenu(menu); }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// The caption buttons' ids in the order their strips load (CaptionButtonsInLoadOrder).
constexpr int kCaptionButtonIds[] = {IDC_GAME_CLOSE,
                                     IDC_GAME_RESTORE,
                                     IDC_GAME_MAXIMIZE,
                                     IDC_GAME_MINIMIZE,
                                     IDC_GAME_FULL_SCREEN,
                                     IDC_GAME_BOSS_KEY,
                                     IDC_GAME_REFRESH,
                                     IDC_GAME_SERVER,
                                     IDC_GAME_CLEAR_CACHE};

// The work area's size: the maximised window's.
SIZE WorkAreaSize() {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.right - work.left, work.bottom - work.top};
}

// Sent to every top-level window when the shell's taskbar is (re)created.
UINT TaskbarCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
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

CGameDialog::CGameDialog() : fw::CDialogEx(IDD_GAME, nullptr) {
    m_hIcon = ::LoadIconW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    m_itemsPlacedByWindow.assign(std::begin(kCaptionButtonIds), std::end(kCaptionButtonIds));
    m_itemsPlacedByWindow.push_back(IDC_GAME_TITLE);
}

CGameDialog::~CGameDialog() {
    delete m_pToolTip;
    m_pToolTip = nullptr;
}

void CGameDialog::DoDataExchange(fw::CDataExchange* dx) {
    fw::CDialogEx::DoDataExchange(dx);
    fw::DDX_Control(dx, IDC_BROWSER, m_browser);
    fw::DDX_Control(dx, IDC_GAME_CLOSE, m_btnClose);
    fw::DDX_Control(dx, IDC_GAME_MAXIMIZE, m_btnMaximize);
    fw::DDX_Control(dx, IDC_GAME_MINIMIZE, m_btnMinimize);
    fw::DDX_Control(dx, IDC_GAME_FULL_SCREEN, m_btnFullScreen);
    fw::DDX_Control(dx, IDC_GAME_BOSS_KEY, m_btnBossKey);
    fw::DDX_Control(dx, IDC_GAME_REFRESH, m_btnRefresh);
    fw::DDX_Control(dx, IDC_GAME_SERVER, m_btnServer);
    fw::DDX_Control(dx, IDC_GAME_CLEAR_CACHE, m_btnClearCache);
    fw::DDX_Control(dx, IDC_GAME_RESTORE, m_btnRestore);
}

BOOL CGameDialog::OnInitDialog() {
    fw::MarkStep("game: template, controls and browser");
    // The caption controls themselves follow the first paint (MakeCaptionControls); until
    // then the window's paint draws the title bar from their art.
    LoadCaptionButtons();
    m_bmpTitleImage.Attach(::LoadBitmapW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_TITLE_IMAGE)));
    fw::CDialogEx::OnInitDialog();
    fw::MarkStep("game: base initialisation");
    SetWindowText(kTitle);
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    m_bmpTitleBar.Attach(::LoadBitmapW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_TITLE_BAR)));
    SetMaximizedGeometry();
    fw::MarkStep("game: title, texture, geometry");

    // The caption controls, the icons, the tooltip control and the tray icon follow the first
    // paint (FinishCreation).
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
    if (m_pToolTip) m_pToolTip->RelayEvent(msg);
    return fw::CDialogEx::PreTranslateMessage(msg);
}

LRESULT CGameDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A restarted shell has lost the icon.
    if (msg == TaskbarCreatedMessage() && m_nidTray.hWnd && !m_bTrayIconRemoved)
        ::Shell_NotifyIconW(NIM_ADD, &m_nidTray);
    return fw::CDialogEx::WindowProc(msg, wp, lp);
}

// ---------------------------------------------------------------------------------------------
// The title bar

// The caption buttons and the title image are made where the current mode has them, as
// SetPngImage would size each button for its strip, and the buttons already owner-drawn, as
// CPngButton makes them, instead of being made from the template and then changed and moved
// (each a round trip to the window system). Each new control goes below the ones before it,
// so making them in reverse load order stacks them as raising each in load order would: the
// button whose strip came last lies on top. They are made after the first paint, which
// draws them from their art (PaintCaptionArt), or before when anything needs them sooner.
void CGameDialog::MakeCaptionControls() {
    if (m_bCaptionMade || !m_hWnd) return;
    m_bCaptionMade = true;
    RECT client{};
    GetClientRect(&client);
    const std::array<game::CaptionSlot, 9> slots = CaptionSlotsInLoadOrder(client.right - client.left);
    // In a shown window each new control shows and paints itself on its own, and so does
    // each change to one, a round of the window system each (under Wine most of the
    // controls' cost). With the window's redraw off they are made, bound and given their
    // images as in a hidden window; one redraw afterwards paints the window and them
    // together (the window's paint draws the shown controls itself).
    const bool shown = (GetStyle() & WS_VISIBLE) != 0;
    if (shown) SendMessage(WM_SETREDRAW, FALSE);
    for (std::size_t i = slots.size(); i-- > 0;) {
        const game::CaptionSlot& slot = slots[i];
        const DWORD hide = CaptionButtonShown(kCaptionButtonIds[i]) ? 0 : WS_VISIBLE;
        CreateTemplateItem(kCaptionButtonIds[i],
                           {slot.left, 0, slot.left + slot.width, game::kCaptionHeight},
                           BS_TYPEMASK | hide,
                           BS_OWNERDRAW);
    }
    const DWORD hideTitle = game::CaptionControlsShown(m_nWindowMode).title ? 0 : WS_VISIBLE;
    CreateTemplateItem(IDC_GAME_TITLE, {0, 0, kTitleImageWidth, game::kCaptionHeight}, hideTitle);
    UpdateData(); // binds them
    InitCaptionBar();
    if (shown) {
        SendMessage(WM_SETREDRAW, TRUE);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    fw::MarkStep("game: caption controls made");
}

bool CGameDialog::CaptionButtonShown(int id) const {
    const game::CaptionShown shown = game::CaptionControlsShown(m_nWindowMode);
    if (id == IDC_GAME_MAXIMIZE) return shown.maximize;
    if (id == IDC_GAME_RESTORE) return shown.restore;
    return shown.others;
}

void CGameDialog::InitCaptionBar() {
    for (CPngButton* b : CaptionButtonsInLoadOrder())
        if (b->m_pImage) b->CreateSurface();
    fw::CWnd* title = GetDlgItem(IDC_GAME_TITLE);
    if (!title) return;
    title->ModifyStyle(0, SS_BITMAP | SS_CENTERIMAGE);
    title->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bmpTitleImage.GetSafeHandle()));
}

void CGameDialog::LoadCaptionButtons() {
    struct Button {
        CPngButton& button;
        UINT image;
        const wchar_t* tip;
    };
    const Button buttons[] = {
        {m_btnClose, IDR_PNG_CLOSE, nullptr},
        {m_btnRestore, IDR_PNG_RESTORE, L"还原"},
        {m_btnMaximize, IDR_PNG_MAXIMIZE, L"最大化"},
        {m_btnMinimize, IDR_PNG_MINIMIZE, L"最小化"},
        {m_btnFullScreen, IDR_PNG_FULL_SCREEN, L"按F11进入/退出全屏"},
        {m_btnBossKey, IDR_PNG_BOSS_KEY, nullptr},
        {m_btnRefresh, IDR_PNG_REFRESH, nullptr},
        {m_btnServer, IDR_PNG_SERVER, nullptr},
        {m_btnClearCache, IDR_PNG_CLEAR_CACHE, nullptr},
    };
    for (const Button& b : buttons) {
        StartPngButtonGdiplus(b.button);
        // SetPngImage's sizing and raising is done for all of them by MakeCaptionControls.
        b.button.LoadStrip(b.image);
    }
}

void CGameDialog::AddCaptionToolTips() {
    m_pToolTip = new fw::CToolTipCtrl;
    m_pToolTip->Create(this, 0);
    const std::pair<CPngButton*, const wchar_t*> tips[] = {
        {&m_btnRestore, L"还原"},
        {&m_btnMaximize, L"最大化"},
        {&m_btnMinimize, L"最小化"},
        {&m_btnFullScreen, L"按F11进入/退出全屏"},
    };
    for (const auto& [button, tip] : tips)
        m_pToolTip->AddTool(button, tip);
}

std::array<CPngButton*, 9> CGameDialog::CaptionButtonsInLoadOrder() {
    return {&m_btnClose,
            &m_btnRestore,
            &m_btnMaximize,
            &m_btnMinimize,
            &m_btnFullScreen,
            &m_btnBossKey,
            &m_btnRefresh,
            &m_btnServer,
            &m_btnClearCache};
}

void CGameDialog::LayoutCaptionButtons() {
    MakeCaptionControls();
    RECT client{};
    GetClientRect(&client);
    const std::array<game::CaptionSlot, 9> slots = CaptionSlotsInLoadOrder(client.right - client.left);
    const std::array<CPngButton*, 9> buttons = CaptionButtonsInLoadOrder();
    constexpr UINT kFlags = SWP_NOACTIVATE | SWP_NOZORDER;
    HDWP batch = ::BeginDeferWindowPos(static_cast<int>(buttons.size()));
    for (std::size_t i = 0; i < buttons.size() && batch; ++i)
        batch = ::DeferWindowPos(batch,
                                 buttons[i]->m_hWnd,
                                 nullptr,
                                 slots[i].left,
                                 0,
                                 slots[i].width,
                                 game::kCaptionHeight,
                                 kFlags);
    if (batch) {
        ::EndDeferWindowPos(batch);
    } else { // the batch could not be made: one at a time
        for (std::size_t i = 0; i < buttons.size(); ++i)
            ::SetWindowPos(
                buttons[i]->m_hWnd, nullptr, slots[i].left, 0, slots[i].width, game::kCaptionHeight, kFlags);
    }
    InvalidateRect(nullptr, TRUE);
}

std::array<game::CaptionSlot, 9> CGameDialog::CaptionSlotsInLoadOrder(int clientWidth) const {
    const game::CaptionStripWidths strips{m_btnClose.m_nImageWidth,
                                          m_btnRestore.m_nImageWidth,
                                          m_btnMinimize.m_nImageWidth,
                                          m_btnFullScreen.m_nImageWidth,
                                          m_btnBossKey.m_nImageWidth,
                                          m_btnClearCache.m_nImageWidth,
                                          m_btnRefresh.m_nImageWidth,
                                          m_btnServer.m_nImageWidth};
    const game::CaptionLayout layout = game::LayoutCaption(clientWidth, strips);
    return {layout.close,
            layout.restore,
            layout.maximize,
            layout.minimize,
            layout.fullScreen,
            layout.bossKey,
            layout.refresh,
            layout.server,
            layout.clearCache};
}

void CGameDialog::OnPaint() {
    if (!m_bFirstPaintSeen) {
        m_bFirstPaintSeen = true;
        PostMessage(kFirstPainted);
    }
    RECT client{};
    GetClientRect(&client);
    if (IsIconic()) {
        skin::PaintMinimizedIcon(*this, m_hIcon);
        return;
    }
    if (m_nWindowMode == WINDOW_MODE_FULLSCREEN) {
        fw::CDialogEx::OnPaint();
        return;
    }
    fw::CPaintDC dc(m_hWnd);
    // The texture (as high as the bar) is stretched, not tiled, across the whole width.
    skin::StretchBitmap(dc, {0, 0, client.right - client.left, game::kCaptionHeight}, m_bmpTitleBar);
    PaintCaptionControls(dc);
    fw::CDialogEx::OnPaint();
}

// Each control painting itself costs a paint cycle of its own (under Wine about as much
// as the whole window's); the window has no WS_CLIPCHILDREN, so it draws over them anyway.
void CGameDialog::PaintCaptionControls(HDC dc) {
    if (!m_bCaptionMade) {
        PaintCaptionArt(dc);
        return;
    }
    const fw::CWnd* title = GetDlgItem(IDC_GAME_TITLE);
    const HWND top = ::GetWindow(m_hWnd, GW_CHILD);
    // Bottom to top, so that where controls overlap the upper one is drawn last.
    for (HWND child = top ? ::GetWindow(top, GW_HWNDLAST) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDPREV)) {
        if (!::IsWindowVisible(child)) continue;
        RECT place{};
        ::GetWindowRect(child, &place);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        const POINT at{place.left, place.top};
        const SIZE size{place.right - place.left, place.bottom - place.top};
        bool drawn = false;
        if (title && child == title->m_hWnd) {
            drawn = skin::CopyWholeBitmap(dc, at, size, m_bmpTitleImage);
        } else if (const auto* button =
                       dynamic_cast<const CPngButton*>(fw::CWnd::FromHandlePermanent(child))) {
            drawn = button->PaintFaceAt(dc, at, size);
        }
        if (drawn) ::ValidateRect(child, nullptr);
    }
}

// Before the caption controls are made: what they will show, where they will be, bottom to
// top (the title image, then the buttons in load order).
void CGameDialog::PaintCaptionArt(HDC dc) {
    skin::CopyWholeBitmap(dc, {0, 0}, {kTitleImageWidth, game::kCaptionHeight}, m_bmpTitleImage);
    RECT client{};
    GetClientRect(&client);
    const std::array<game::CaptionSlot, 9> slots = CaptionSlotsInLoadOrder(client.right - client.left);
    const std::array<CPngButton*, 9> buttons = CaptionButtonsInLoadOrder();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (CaptionButtonShown(kCaptionButtonIds[i]))
            buttons[i]->PaintFaceAt(dc, {slots[i].left, 0}, {slots[i].width, game::kCaptionHeight});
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

void CGameDialog::SetNormalGeometry() {
    MoveWindow(0, 0, kNormalWidth, kNormalHeight, TRUE);
    CenterWindow();
    m_browser.MoveWindow(0, game::kCaptionHeight, kNormalWidth, kNormalHeight - game::kCaptionHeight, TRUE);
}

void CGameDialog::SetMaximizedGeometry() {
    const auto [width, height] = WorkAreaSize();
    MoveWindow(0, 0, width, height, TRUE);
    m_browser.MoveWindow(0, game::kCaptionHeight, width, height - game::kCaptionHeight, TRUE);
}

void CGameDialog::SetFullScreenGeometry() {
    RECT screen{};
    ::GetClientRect(::GetDesktopWindow(), &screen);
    const int width = screen.right - screen.left;
    const int height = screen.bottom - screen.top;
    MoveWindow(0, 0, width, height, TRUE);
    m_browser.MoveWindow(0, 0, width, height, TRUE);
}

void CGameDialog::ShowCaptionControls(int nCmdShow) {
    MakeCaptionControls();
    const bool show = nCmdShow == SW_SHOW;
    if (fw::CWnd* title = GetDlgItem(IDC_GAME_TITLE)) title->ShowWindow(nCmdShow);
    const std::array<CPngButton*, 9> buttons = CaptionButtonsInLoadOrder();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->ShowWindow(show && CaptionButtonShown(kCaptionButtonIds[i]) ? SW_SHOW : SW_HIDE);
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
    if (m_nWindowMode == WINDOW_MODE_MAXIMIZED)
        SetMaximizedGeometry();
    else
        SetNormalGeometry();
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
    if (wParam != kTrayIconId) return 1;
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
        ToggleVisibility();
        break;
    case WM_RBUTTONUP: {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        UniqueMenu menu(::CreatePopupMenu());
        if (!menu) break;
        ::AppendMenuW(menu.get(), MF_STRING, IDM_TRAY_EXIT, L"退出");
        // The chosen item comes back as WM_COMMAND.
        ::TrackPopupMenu(menu.get(), 0, cursor.x, cursor.y, 0, m_hWnd, nullptr);
        break;
    }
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
    AddCaptionToolTips();
    fw::MarkStep("game: tooltips (after the first paint)");
    if (!m_bTrayIconRemoved) AddTrayIcon();
    fw::MarkStep("game: tray icon (after the first paint)");
}

void CGameDialog::RemoveTrayIcon() {
    m_bTrayIconRemoved = true;
    if (m_nidTray.hWnd) ::Shell_NotifyIconW(NIM_DELETE, &m_nidTray);
}

void CGameDialog::AddTrayIcon() {
    m_nidTray.cbSize = sizeof(NOTIFYICONDATAW);
    m_nidTray.hWnd = m_hWnd;
    m_nidTray.uID = kTrayIconId;
    m_nidTray.uFlags = kTrayFlags;
    m_nidTray.uCallbackMessage = WM_TRAYNOTIFY;
    m_nidTray.hIcon = ::LoadIconW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ::lstrcpyW(m_nidTray.szTip, kTitle);
    ::Shell_NotifyIconW(NIM_ADD, &m_nidTray);
}
