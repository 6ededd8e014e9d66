#include "framework/dialog.h"

#include <utility>

#include "framework/app.h"

namespace fw {

namespace {

// The dialog being created on this thread: bound to its window at the first message
// its dialog procedure sees (WM_SETFONT for DS_SETFONT templates, else WM_INITDIALOG).
thread_local CDialog* t_creating = nullptr;

HWND TopLevel(HWND hwnd) {
    while (hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
        hwnd = ::GetParent(hwnd);
    return hwnd;
}

// The owner of a modal dialog: the given parent's top-level window; without a parent,
// the popup the main window's top-level window last activated (the main window itself
// when it has none), so a dialog opened from an owned window stays above that window.
HWND ModalOwner(CWnd* parent) {
    if (parent && parent->m_hWnd) return TopLevel(parent->m_hWnd);
    CWnd* main = AfxGetMainWnd();
    HWND owner = TopLevel(main ? main->m_hWnd : nullptr);
    return owner ? ::GetLastActivePopup(owner) : nullptr;
}

} // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd || !dx || !dx->m_pDlgWnd) return;
    CDialog& dialog = *dx->m_pDlgWnd;
    ControlHost* host = GetControlHost();
    if (COleControlSite* site = host ? host->FindSite(dialog, id) : nullptr) {
        control.m_pCtrlSite = site;
        if (HWND hwnd = host->SiteWindow(site)) control.SubclassWindow(hwnd);
        return;
    }
    control.SubclassWindow(::GetDlgItem(dialog.m_hWnd, id));
}

// ---------------------------------------------------------------------------------------------

FW_IMPLEMENT_DYNAMIC(CDialog, CWnd)
FW_IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

FW_MESSAGE_MAP(CDialog, CWnd) = {
    map::Message<WM_INITDIALOG, &CDialog::HandleInitDialog>(),
    map::Command<IDOK, &CDialog::OnOkCommand>(),
    map::Command<IDCANCEL, &CDialog::OnCancelCommand>(),
};

LRESULT CDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT result = CWnd::WindowProc(msg, wp, lp);
    // The controls go after every handler of WM_DESTROY has run, whichever took it.
    if (ControlHost* host = GetControlHost(); msg == WM_DESTROY && host) host->DestroyContainer(*this);
    return result;
}

HWND CDialog::CreateFromTemplate(HWND owner) {
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(m_nIDHelp), MAKEINTRESOURCEW(5) /*RT_DIALOG*/);
    HGLOBAL data = res ? ::LoadResource(module, res) : nullptr;
    auto* tmpl = data ? static_cast<const DLGTEMPLATE*>(::LockResource(data)) : nullptr;
    if (!tmpl) return nullptr;

    // ActiveX items are cut out here and created in WM_INITDIALOG, before OnInitDialog.
    m_occState.reset();
    if (ControlHost* host = GetControlHost())
        tmpl = host->PreCreateDialog(module, m_nIDHelp, tmpl, m_occState);
    m_bInitFailed = false;
    CDialog* outer = std::exchange(t_creating, this);
    HWND hwnd =
        ::CreateDialogIndirectParamW(module, tmpl, owner, &StaticDialogProc, reinterpret_cast<LPARAM>(this));
    t_creating = outer;
    if (hwnd && m_bInitFailed) {
        ::DestroyWindow(hwnd);
        hwnd = nullptr;
    }
    return hwnd;
}

INT_PTR CALLBACK CDialog::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (t_creating && !FromHandlePermanent(hwnd)) {
        CDialog* dialog = std::exchange(t_creating, nullptr);
        dialog->SubclassWindow(hwnd);
        // From now on every message goes through the tables first; this one is
        // already on its way through the dialog manager.
        if (msg == WM_INITDIALOG) return RouteMessage(dialog, hwnd, msg, wp, lp);
    }
    return FALSE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    ControlHost* host = GetControlHost();
    if (host && !host->CreateDialogControls(*this, m_occState.get())) {
        m_bInitFailed = true;
        return FALSE;
    }
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() { return UpdateData(); }

BOOL CDialog::UpdateData() {
    CDataExchange dx(this);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData();
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CDialog::DoModal() {
    HWND owner = ModalOwner(m_pParentWnd);
    const bool disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner) ::EnableWindow(owner, FALSE);

    m_bModal = true;
    m_bContinueModal = true;
    m_nModalResult = -1;
    if (CreateFromTemplate(owner)) {
        if (m_bContinueModal && !::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        PumpMessagesWhile([this] { return m_bContinueModal && m_hWnd; });
        // Hide before the owner is enabled again, so activation returns to the owner.
        if (m_hWnd)
            ::SetWindowPos(m_hWnd,
                           nullptr,
                           0,
                           0,
                           0,
                           0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (disableOwner) ::EnableWindow(owner, TRUE);
    if (owner && ::IsWindow(owner) && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    m_bModal = false;
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDHelp = templateId;
    m_pParentWnd = parent;
    HWND owner = parent ? parent->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->m_hWnd : nullptr;
    }
    return CreateFromTemplate(owner) != nullptr;
}

void CDialog::EndDialog(int result) {
    if (m_bModal) {
        m_nModalResult = result;
        m_bContinueModal = false;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0); // wake the modal loop
        return;
    }
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    if (ControlHost* host = GetControlHost(); host && host->PreTranslateInput(*this, msg)) return TRUE;
    return ::IsDialogMessageW(m_hWnd, msg);
}

} // namespace fw
