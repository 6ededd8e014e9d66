#include "login/login_active_dlg.h"

#include <exdispid.h>

#include "dialogs/confirm_dlg.h"
#include "login/game_address.h"
#include "login/login_address.h"
#include "login/login_dlg.h"
#include "login/login_services.h"
#include "resource.h"
#include "skin/layered_tool.h"

namespace {

// The URL of a navigation event, whether passed by value or by reference; null without text.
const wchar_t* UrlText(const VARIANT* url) {
    if (!url) return nullptr;
    if (url->vt == VT_BSTR) return url->bstrVal;
    if (url->vt == (VT_BYREF | VT_BSTR) && url->pbstrVal) return *url->pbstrVal;
    return nullptr;
}

} // namespace

FW_IMPLEMENT_DYNAMIC(CLoginActiveDlg, fw::CDialogEx)

FW_MESSAGE_MAP(CLoginActiveDlg, fw::CDialogEx) = {
    fw::map::Move<&CLoginActiveDlg::OnMove>(),
    fw::map::NcHitTest<&CLoginActiveDlg::OnNcHitTest>(),
    fw::map::CtlColor<&CLoginActiveDlg::OnCtlColor>(),
    fw::map::Command<IDC_LOGIN_MIN, &CLoginActiveDlg::OnBnClickedMin>(),
    fw::map::Command<IDC_LOGIN_CLOSE, &CLoginActiveDlg::OnBnClickedClose>(),
};

FW_EVENTSINK_MAP(CLoginActiveDlg, fw::CDialogEx) = {
    fw::sink::Event<IDC_BROWSER, DISPID_DOCUMENTCOMPLETE, &CLoginActiveDlg::OnDocumentComplete>(),
    fw::sink::Event<IDC_BROWSER, DISPID_NAVIGATECOMPLETE2, &CLoginActiveDlg::OnNavigateComplete2>(),
    fw::sink::Event<IDC_BROWSER, DISPID_BEFORENAVIGATE2, &CLoginActiveDlg::OnBeforeNavigate2>(),
};

// Its owner shows it, when the rule of the login windows allows (CLoginDlg).
CLoginActiveDlg::CLoginActiveDlg(CLoginDlg* owner) : m_pOwner(owner) { m_bShowsItself = true; }

CLoginActiveDlg::~CLoginActiveDlg() { m_brKey.DeleteObject(); }

void CLoginActiveDlg::DoDataExchange(fw::CDataExchange* dx) {
    fw::CDialogEx::DoDataExchange(dx);
    fw::DDX_Control(dx, IDC_BROWSER, m_browser);
    fw::DDX_Control(dx, IDC_LOGIN_MIN, m_btnMin);
    fw::DDX_Control(dx, IDC_LOGIN_CLOSE, m_btnClose);
}

BOOL CLoginActiveDlg::OnInitDialog() {
    fw::CDialogEx::OnInitDialog();
    m_brKey.CreateSolidBrush(m_clrKey);
    SetColorKeyLayered(m_hWnd, m_clrKey, 255);

    m_browser.MoveWindow(560, 177, 631, 446, TRUE);
    VARIANT empty;
    ::VariantInit(&empty);
    m_browser.Navigate(login::LoginPageAddress(), &empty, &empty, &empty, &empty);
    // Until the page has arrived, the page area shows the skin window's panel.
    m_browser.ShowWindow(SW_HIDE);

    InitButtons();
    ::VariantClear(&empty);
    // TRUE has the dialog manager give the focus to the first button, which activates this
    // window: not while a game address that came meanwhile has given the game window the screen.
    return LoginWindowsMayShow();
}

// The close button gets its image last and so lies above the minimise button where
// the two overlap.
void CLoginActiveDlg::InitButtons() {
    StartPngButtonGdiplus(m_btnMin);
    StartPngButtonGdiplus(m_btnClose);
    m_btnMin.SetPngImage(IDR_PNG_LOGIN_MIN);
    m_btnClose.SetPngImage(IDR_PNG_LOGIN_CLOSE);
    // Taller than one face: the window keeps its place in the frame's corner.
    m_btnMin.MoveWindow(1173, 137, 39, 75, TRUE);
    m_btnClose.MoveWindow(1208, 115, 54, 54, TRUE);
}

// The skin window follows while this window leads the move.
void CLoginActiveDlg::OnMove(int, int) {
    if (!::IsWindow(m_hWnd) || !m_pOwner || m_pOwner->m_bSkinLeads || !::IsWindow(m_pOwner->m_hWnd)) return;
    RECT self{}, skin{};
    GetWindowRect(&self);
    m_pOwner->GetWindowRect(&skin);
    m_pOwner->MoveWindow(self.left, self.top, skin.right - skin.left, skin.bottom - skin.top, TRUE);
}

// The window's own surface drags the pair, with this window leading.
LRESULT CLoginActiveDlg::OnNcHitTest(POINT point) {
    if (m_pOwner) m_pOwner->m_bSkinLeads = FALSE;
    return fw::CDialogEx::OnNcHitTest(point) == HTCLIENT ? HTCAPTION : HTNOWHERE;
}

// Every background is painted in the key colour and vanishes.
HBRUSH CLoginActiveDlg::OnCtlColor(fw::CDC*, fw::CWnd*, UINT) { return m_brKey; }

void CLoginActiveDlg::OnBnClickedMin() {
    if (m_pOwner) m_pOwner->ShowWindow(SW_MINIMIZE);
}

void CLoginActiveDlg::OnBnClickedClose() { ConfirmExit(); }

void CLoginActiveDlg::OnDocumentComplete(IDispatch*, VARIANT*) {}

// The page area stays hidden until the first page of any frame has arrived.
void CLoginActiveDlg::OnNavigateComplete2(IDispatch*, VARIANT*) {
    if (!m_browser.IsWindowVisible()) m_browser.ShowWindow(SW_SHOW);
}

// A navigation of any frame to a game address is cancelled here and opened in the game
// window instead; only the URL goes along.
void CLoginActiveDlg::OnBeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                        BOOL* cancel) {
    const wchar_t* text = UrlText(url);
    if (!text || !login::IsGameAddress(text)) return;
    *cancel = TRUE;
    if (CLoginServices* services = AppLoginServices()) services->EnterGame(text);
}
