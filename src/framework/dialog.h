// Dialogs made from the executable's dialog templates, modal and modeless, and
// control binding by id.
#pragma once

#include <memory>

#include "framework/occ_manager.h"
#include "framework/wnd.h"

namespace fw {

class CDialog;

// Handed to DoDataExchange; binds template controls to member objects.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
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
    ~CDialog() override;

    // Runs the dialog modally: disables its owner, runs a message loop until
    // EndDialog, then destroys the window. Returns the EndDialog result, or -1
    // when the dialog could not be created.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless. A null parent makes the application's main window the owner.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    BOOL PreTranslateMessage(MSG* msg) override;

    // The id of the template the dialog is made from.
    UINT m_nIDHelp = 0;

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK();
    virtual void OnCancel();

    CWnd* m_pParentWnd = nullptr;

private:
    LRESULT HandleInitDialog(WPARAM wp, LPARAM lp);
    void OnOkCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
    void HandleDestroy();
    HWND CreateFromTemplate(HWND owner);
    static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    std::unique_ptr<occ::DialogControls> m_occState;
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

bool PumpOneMessage();

// Runs the framework's message loop while keepGoing() holds. Every message retrieved
// becomes the application's current message. Returns false when WM_QUIT ended the
// loop; the quit is posted again with the same code so that enclosing loops end too.
template <typename F> bool PumpMessagesWhile(const F& keepGoing) {
    while (keepGoing())
        if (!PumpOneMessage()) return false;
    return true;
}

} // namespace fw
