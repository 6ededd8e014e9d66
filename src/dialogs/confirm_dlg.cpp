#include "dialogs/confirm_dlg.h"

#include "framework/handles.h"
#include "resource.h"
#include "skin/art_text.h"
#include "skin/bitmap_paint.h"

namespace {

struct ModeTexts {
    const wchar_t* title;
    const wchar_t* question;
};

constexpr ModeTexts kExitGame{L"关闭游戏", L"确定要退出游戏吗?"};
constexpr ModeTexts kChangeServer{L"选服", L"是否退出当前游戏，重新选择新服务器?"};

} // namespace

FW_IMPLEMENT_DYNAMIC(CConfirmDlg, fw::CDialogEx)

FW_MESSAGE_MAP(CConfirmDlg, fw::CDialogEx) = {
    fw::map::Command<IDC_CONFIRM_OK, &CConfirmDlg::OnOK>(),
    fw::map::Command<IDC_CONFIRM_CANCEL, &CConfirmDlg::OnCancel>(),
    fw::map::Paint<&CConfirmDlg::OnPaint>(),
    fw::map::CtlColor<&CConfirmDlg::OnCtlColor>(),
};

CConfirmDlg::CConfirmDlg(fw::CWnd* parent) : fw::CDialogEx(IDD_CONFIRM, parent) {}

CConfirmDlg::~CConfirmDlg() { m_bmpBackground.DeleteObject(); }

void CConfirmDlg::DoDataExchange(fw::CDataExchange* dx) {
    fw::CDialogEx::DoDataExchange(dx);
    fw::DDX_Control(dx, IDC_CONFIRM_OK, m_btnOK);
    fw::DDX_Control(dx, IDC_CONFIRM_CANCEL, m_btnCancel);
    fw::DDX_Control(dx, IDC_CONFIRM_TITLE, m_staticTitle);
    fw::DDX_Control(dx, IDC_CONFIRM_TEXT, m_staticText);
}

BOOL CConfirmDlg::OnInitDialog() {
    fw::CDialogEx::OnInitDialog();
    m_bmpBackground.LoadBitmap(IDB_CONFIRM_BACK);

    // Cancel gets its image last and so lies above OK where the two windows overlap.
    StartPngButtonGdiplus(m_btnOK);
    m_btnOK.SetPngImage(IDR_PNG_CONFIRM_OK);
    StartPngButtonGdiplus(m_btnCancel);
    m_btnCancel.SetPngImage(IDR_PNG_CONFIRM_CANCEL);

    MoveWindow(0, 0, 256, 110, TRUE);
    CenterWindow();
    m_btnOK.MoveWindow(40, 72, 256, 26, TRUE);
    m_btnCancel.MoveWindow(140, 72, 256, 26, TRUE);

    // Both texts are sized for the panel's pixels, not for the screen's scaling.
    skin::CreateArtPointFont(m_fontTitle, 120, L"Arial");
    m_staticTitle.SetFont(m_fontTitle, TRUE);
    skin::CreateArtDialogFont(m_fontText, m_hWnd);
    m_staticText.SetFont(m_fontText, TRUE);

    const ModeTexts& texts = m_nMode == CONFIRM_CHANGE_SERVER ? kChangeServer : kExitGame;
    m_staticTitle.SetWindowText(texts.title);
    m_staticText.SetWindowText(texts.question);

    m_staticTitle.MoveWindow(79, 10, 100, 30, TRUE);
    m_staticText.MoveWindow(28, 34, 200, 66, TRUE);
    return TRUE;
}

void CConfirmDlg::OnPaint() {
    if (IsIconic()) return;
    // Inserting the dialog after itself keeps its place but activates it.
    SetWindowPos(this, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);

    fw::CPaintDC dc(m_hWnd);
    RECT client{};
    GetClientRect(&client);
    skin::StretchBitmap(dc, client, m_bmpBackground);
    fw::CDialogEx::OnPaint();
}

HBRUSH CConfirmDlg::OnCtlColor(fw::CDC* dc, fw::CWnd* wnd, UINT ctlType) {
    HBRUSH brush = fw::CDialogEx::OnCtlColor(dc, wnd, ctlType);
    const int id = wnd->GetDlgCtrlID();
    if (id != IDC_CONFIRM_TITLE && id != IDC_CONFIRM_TEXT) return brush;

    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    // The text starts from a copy of the panel behind its control.
    skin::CopyParentPictureUnder(*this, *wnd, *dc);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

bool ConfirmExit() {
    CConfirmDlg dlg;
    dlg.m_nMode = CONFIRM_EXIT_GAME;
    if (dlg.DoModal() != IDOK) return false;
    ::PostQuitMessage(kExitConfirmedCode);
    return true;
}
