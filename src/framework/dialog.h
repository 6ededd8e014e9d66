// Dialogs made from the executable's dialog templates, modal and modeless, and
// control binding by id.
#pragma once

#include <memory>

#include "framework/control_host.h"
#include "framework/message_loop.h"
#include "framework/wnd.h"

namespace fw {

class CDialog;

// Handed to DoDataExchange; binds template controls to member objects.
class CDataExchange {
public:
    explicit CDataExchange(CDialog* dialog) : m_pDlgWnd(dialog) {}
    CDialog* m_pDlgWnd;
};

// Binds control `id` of the dialog to `control`: subclasses its window (and, for an
// ActiveX control, attaches its control site). Binding twice is a no-op.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
    FW_DECLARE_RUNTIME_CLASS(CDialog)
    FW_DECLARE_MESSAGE_MAP()

public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}
    // Runs the dialog modally: disables its owner (the parent's top-level window; without
    // a parent the main window's last active popup), runs a message loop until
    // EndDialog, then destroys the window. Returns the EndDialog result, or -1
    // when the dialog could not be created.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless. A null parent makes the application's main window the owner.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    // Runs DoDataExchange (control binding; the launcher's dialogs exchange no data).
    BOOL UpdateData();
    BOOL PreTranslateMessage(MSG* msg) override;

    // The id of the template the dialog is made from.
    UINT m_nIDHelp = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK();
    virtual void OnCancel();

    CWnd* m_pParentWnd = nullptr;

private:
    LRESULT HandleInitDialog(WPARAM wp, LPARAM lp);
    void OnOkCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
    HWND CreateFromTemplate(HWND owner);
    static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    std::unique_ptr<DialogControls> m_occState;
    bool m_bInitFailed = false;
    bool m_bModal = false;
    bool m_bContinueModal = false;
    int m_nModalResult = -1;
};

// The dialog base the launcher's windows derive from.
class CDialogEx : public CDialog {
    FW_DECLARE_RUNTIME_CLASS(CDialogEx)

public:
    using CDialog::CDialog;
};

} // namespace fw
