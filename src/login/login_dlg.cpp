#include "login/login_dlg.h"

#include "framework/app.h"
#include "framework/gdi.h"
#include "framework/step_profile.h"
#include "skin/bitmap_paint.h"
#include "login/login_active_dlg.h"
#include "login/login_services.h"

namespace {
constexpr wchar_t kTitle[] = L"QorviSolvane";

bool HasLiveWindow(const fw::CWnd* wnd) { return wnd && ::IsWindow(wnd->m_hWnd); }

// Without an application that defers them (a test's own set-up), they are already running.
void StartPageServices() {
    if (CLoginServices* services = AppLoginServices()) services->StartPageServices();
}

} // namespace

bool LoginWindowsMayShow() {
    const CLoginServices* services = AppLoginServices();
    return !services || !services->GameHasTakenOver();
}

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
    // Shown by its own steps below, each holding the rule; neither the template's visible
    // style nor the modal run shows it.
    m_bShowsItself = true;
    m_hIcon = ::LoadIconW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

BOOL CLoginDlg::OnInitDialog() {
    fw::MarkStep("login: skin window initialising");
    fw::CDialogEx::OnInitDialog();
    SetWindowText(kTitle);
    m_png.m_hWnd = m_hWnd;
    ModifyStyle(WS_CAPTION, 0, 0);

    // The face goes on the screen first; the page window and its browser control, which
    // start far more slowly, follow it (the page area stays hidden until its page arrives).
    // The launcher's decoder makes the face's pixels here, on this thread (skin/ready_face.h
    // says why not on a worker); a face it refuses comes through GDI+. Without its face the
    // window stays an ordinary dialog of the template's size.
    const HINSTANCE module = fw::AfxGetResourceHandle();
    if (m_png.UseReadyFace(IDR_PNG_LOGIN_FACE, module)) {
        fw::MarkStep("login: face decoded into its bitmap");
    } else {
        StartPageServices(); // GDI+ decodes it
        if (m_png.UseSharedFace(IDR_PNG_LOGIN_FACE, module)) fw::MarkStep("login: face decoded");
    }
    if (m_png.HasFace()) {
        const int width = m_png.FaceWidth(), height = m_png.FaceHeight();
        const fw::Point at = CenteredOrigin(width, height); // sized and centred in one move
        MoveWindow(static_cast<int>(at.x), static_cast<int>(at.y), width, height, TRUE);
        m_png.UpdateLayered();
        fw::MarkStep("login: face applied (UpdateLayered)");
        if (LoginWindowsMayShow()) ShowWindow(SW_SHOWNORMAL);
        fw::MarkStep("login: face shown");
    }
    // After the face: under Wine each icon costs a conversion for the X window's property.
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    fw::MarkStep("login: icons set");
    CreatePageWindow();
    fw::MarkStep("login: page window created");
    // Without its face the window is shown as the plain dialog, after its page window.
    if (!m_png.HasFace() && LoginWindowsMayShow()) ShowWindow(SW_SHOWNORMAL);
    // TRUE has the dialog manager set the focus, which activates this window: not while a
    // game address that came meanwhile has given the game window the screen.
    return LoginWindowsMayShow();
}

void CLoginDlg::CreatePageWindow() {
    StartPageServices();
    // Owned by this window, so it has no taskbar button and goes with it.
    m_pActiveDlg = new CLoginActiveDlg(this);
    m_pActiveDlg->Create(IDD_LOGIN_PAGE, this);
    if (m_png.HasFace()) {
        // Both windows share one rectangle, so the page's client coordinates are the face's pixels.
        RECT self{};
        GetWindowRect(&self);
        m_pActiveDlg->MoveWindow(self.left, self.top, self.right - self.left, self.bottom - self.top, TRUE);
    }
    // A game address may have come while the page window was being made (its first
    // navigation starts there): then it stays hidden.
    if (LoginWindowsMayShow()) m_pActiveDlg->ShowWindow(SW_SHOWNORMAL);
    // The page window, shown last, took the activation; the skin window has it, as when it
    // is shown after the page window, and the page window stays above it.
    if (IsWindowVisible()) {
        SetActiveWindow();
        RestackPageWindowAbove();
    }
}

// Only the minimised window is painted here; the face comes from UpdateLayered.
void CLoginDlg::OnPaint() {
    if (!IsIconic()) {
        fw::CDialogEx::OnPaint();
        return;
    }
    skin::PaintMinimizedIcon(*this, m_hIcon);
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
    if (HasLiveWindow(m_pActiveDlg))
        m_pActiveDlg->ShowWindow(show && LoginWindowsMayShow() ? SW_SHOWNORMAL : SW_HIDE);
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
    if (!HasLiveWindow(m_pActiveDlg) || !m_pActiveDlg->IsWindowVisible() || IsIconic() ||
        !LoginWindowsMayShow())
        return;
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
    else if (type == SIZE_RESTORED && IsWindowVisible() && !m_pActiveDlg->IsWindowVisible() &&
             LoginWindowsMayShow()) {
        MovePageWindowOntoThis();
        m_pActiveDlg->ShowWindow(SW_SHOWNA);
    }
}

// Closing the skin window ends the run at once, without a confirmation.
void CLoginDlg::OnClose() { EndDialog(IDOK); }
