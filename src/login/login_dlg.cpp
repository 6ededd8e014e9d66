#include "login/login_dlg.h"

#include "framework/app.h"
#include "framework/gdi.h"
#include "login/login_active_dlg.h"

namespace {
constexpr wchar_t kTitle[] = L"QorviSolvane";

bool HasLiveWindow(const fw::CWnd* wnd) { return wnd && ::IsWindow(wnd->m_hWnd); }
} // namespace

FW_MESSAGE_MAP(CLoginDlg, fw::CDialogEx) = {
    fw::map::Paint<&CLoginDlg::OnPaint>(),
    fw::map::QueryDragIcon<&CLoginDlg::OnQueryDragIcon>(),
    fw::map::NcHitTest<&CLoginDlg::OnNcHitTest>(),
    fw::map::Move<&CLoginDlg::OnMove>(),
    fw::map::ShowWindow<&CLoginDlg::OnShowWindow>(),
    fw::map::Close<&CLoginDlg::OnClose>(),
    fw::map::Message<WM_WINDOWPOSCHANGED, &CLoginDlg::OnWindowPosChanged>(),
    fw::map::Size<&CLoginDlg::OnSize>(),
    fw::map::Message<WM_SETFOCUS, &CLoginDlg::OnSetFocus>(),
};

// The skin window hosts no control; its event table is empty.
FW_EVENTSINK_MAP(CLoginDlg, fw::CDialogEx) = {};

CLoginDlg::CLoginDlg(fw::CWnd*) : fw::CDialogEx(IDD_LOGIN_SKIN, nullptr) {
    m_hIcon = ::LoadIconW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

BOOL CLoginDlg::OnInitDialog() {
    fw::CDialogEx::OnInitDialog();
    SetWindowText(kTitle);
    m_png.m_hWnd = m_hWnd;
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // The page window: owned by this one, so it has no taskbar button and goes with it.
    m_pActiveDlg = new CLoginActiveDlg(this);
    m_pActiveDlg->Create(IDD_LOGIN_PAGE, this);
    m_pActiveDlg->ShowWindow(SW_SHOWNORMAL);

    ModifyStyle(WS_CAPTION, 0, 0);
    // Without its face the window stays an ordinary dialog of the template's size.
    if (!m_png.m_image.LoadFromResource(IDR_PNG_LOGIN_FACE, fw::AfxGetResourceHandle())) return TRUE;

    const int width = ImageWidth(m_png.m_image.m_pImage.get());
    const int height = ImageHeight(m_png.m_image.m_pImage.get());
    MoveWindow(0, 0, width, height, TRUE);
    CenterWindow();

    // Both windows share one rectangle, so the page's client coordinates are the face's pixels.
    RECT self{};
    GetWindowRect(&self);
    m_pActiveDlg->MoveWindow(self.left, self.top, self.right - self.left, self.bottom - self.top, TRUE);

    m_png.UpdateLayered();
    return TRUE;
}

// Only the minimised window is painted here; the face comes from UpdateLayered.
void CLoginDlg::OnPaint() {
    if (!IsIconic()) {
        fw::CDialogEx::OnPaint();
        return;
    }
    fw::CPaintDC dc(m_hWnd);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    RECT client{};
    GetClientRect(&client);
    const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
}

HCURSOR CLoginDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// Any visible point of the face drags the pair, with this window leading.
LRESULT CLoginDlg::OnNcHitTest(POINT point) {
    m_bSkinLeads = TRUE;
    const LRESULT hit = fw::CDialogEx::OnNcHitTest(point);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

// While this window leads, the page window follows; the page window's own move then
// does not come back, because it only moves this window when it leads itself.
void CLoginDlg::OnMove(int, int) {
    // A minimised window's place is the system's; the page window is hidden meanwhile.
    if (!::IsWindow(m_hWnd) || !m_bSkinLeads || IsIconic() || !HasLiveWindow(m_pActiveDlg)) return;
    MovePageWindowOntoThis();
}

void CLoginDlg::MovePageWindowOntoThis() {
    RECT self{}, page{};
    GetWindowRect(&self);
    m_pActiveDlg->GetWindowRect(&page);
    m_pActiveDlg->MoveWindow(self.left, self.top, page.right - page.left, page.bottom - page.top, TRUE);
}

// Hidden and shown with this window; minimising is left to the system (the page is owned).
void CLoginDlg::OnShowWindow(BOOL show, UINT) {
    Default();
    if (HasLiveWindow(m_pActiveDlg)) m_pActiveDlg->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
}

// The page window must be seen above this one. Wine's X11 driver can leave this window's
// X window stacked above its owned popup when it is shown, and it restacks a window only
// when it is shown itself; so the page window is shown once more, without activation.
LRESULT CLoginDlg::OnWindowPosChanged(WPARAM, LPARAM lp) {
    const LRESULT result = Default();
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
    if (pos && (pos->flags & SWP_SHOWWINDOW)) RestackPageWindowAbove();
    return result;
}

// Without a window manager, Wine's X11 driver raises a window's X window to the top of the
// screen when it takes the keyboard focus (a press on the face after the page window or the
// exit question had it), and leaves the owned page window below it.
LRESULT CLoginDlg::OnSetFocus(WPARAM, LPARAM) {
    const LRESULT result = Default();
    RestackPageWindowAbove();
    return result;
}

// Hidden and shown again without activation: the one way Wine restacks the page window's
// X window above this one. On Windows the page window already lies there.
void CLoginDlg::RestackPageWindowAbove() {
    if (!HasLiveWindow(m_pActiveDlg) || !m_pActiveDlg->IsWindowVisible() || IsIconic()) return;
    constexpr UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(m_pActiveDlg->m_hWnd, nullptr, 0, 0, 0, 0, keep | SWP_HIDEWINDOW);
    ::SetWindowPos(m_pActiveDlg->m_hWnd, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW);
}

// Minimised and restored together. Windows hides and shows owned popups with their
// owner by itself; Wine leaves them on the screen, so this window does it too.
void CLoginDlg::OnSize(UINT type, int, int) {
    Default();
    if (!HasLiveWindow(m_pActiveDlg)) return;
    if (type == SIZE_MINIMIZED)
        m_pActiveDlg->ShowWindow(SW_HIDE);
    else if (type == SIZE_RESTORED && IsWindowVisible() && !m_pActiveDlg->IsWindowVisible()) {
        MovePageWindowOntoThis();
        m_pActiveDlg->ShowWindow(SW_SHOWNA);
    }
}

// Closing the skin window ends the run at once, without a confirmation.
void CLoginDlg::OnClose() { EndDialog(IDOK); }
