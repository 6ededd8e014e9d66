// Dialogs made from the executable's dialog templates, modal and modeless, and
// control binding by id.
#pragma once

#include <memory>
#include <vector>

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
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;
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

    // The dialog's own code decides when it is shown: the template's WS_VISIBLE is not
    // applied at the end of creation, and the modal run does not show the dialog when its
    // loop starts. Set before Create or DoModal.
    bool m_bShowsItself = false;

    // Template items this window creates itself, straight at places it works out as it
    // starts, instead of having them made at the template's place and then moving them
    // (every window operation is a round trip to the window system). They are cut out of
    // the template before the window is made, unless the dialog manager alone can make
    // them (an ActiveX item, an unknown class ordinal, a resource id as text), which then
    // stay. Set before Create or DoModal.
    std::vector<UINT> m_itemsPlacedByWindow;
    // Creates cut item `id` at `place` (client pixels) as the dialog manager would: with the
    // template's class, text, styles and id, below its siblings, then given the dialog's
    // font. The style bits in `remove` are taken out and those in `add` put in first (as
    // ModifyStyle would right after). Call it in OnInitDialog before the base class binds
    // the controls, or later and bind them then (UpdateData); an item the window never
    // makes is never made. Null when `id` is not a cut item or is made already, or
    // creation failed.
    HWND CreateTemplateItem(UINT id, const RECT& place, DWORD remove = 0, DWORD add = 0);

private:
    struct CutItems;

    LRESULT HandleInitDialog(WPARAM wp, LPARAM lp);
    void OnOkCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
    HWND CreateFromTemplate(HWND owner);
    const DLGTEMPLATE* WithoutVisibleStyle(const DLGTEMPLATE* tmpl, std::size_t size);
    const DLGTEMPLATE* CutItemsPlacedByWindow(HINSTANCE module, const DLGTEMPLATE* tmpl, std::size_t& size);
    static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    std::unique_ptr<DialogControls> m_occState;
    std::unique_ptr<CutItems> m_cutItems;
    std::vector<DWORD> m_hiddenTemplate; // the template without WS_VISIBLE (m_bShowsItself)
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
