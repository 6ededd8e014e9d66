#include "login/login_dlg.h"

#include "framework/app.h"

namespace {
constexpr wchar_t kTitle[] = L"QorviSolvane";
}

FW_MESSAGE_MAP(CLoginDlg, fw::CDialogEx) = {
    fw::map::Close<&CLoginDlg::OnClose>(),
};

CLoginDlg::CLoginDlg(fw::CWnd*) : fw::CDialogEx(IDD_LOGIN_SKIN, nullptr) {
    m_hIcon = ::LoadIconW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

BOOL CLoginDlg::OnInitDialog() {
    fw::CDialogEx::OnInitDialog();
    SetWindowText(kTitle);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

// Closing the skin window ends the run at once, without a confirmation.
void CLoginDlg::OnClose() { EndDialog(IDOK); }
