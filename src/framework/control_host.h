// The seam between the window core (CWnd, CDialog) and the ActiveX host (occ_*.h): the
// core calls these hooks and knows nothing else of hosted controls; the host plugs in
// from above (AfxEnableControlContainer, or the first control it creates). Without a
// host, windows have no ActiveX controls and dialog templates are used as they are.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdarg>
#include <memory>

namespace fw {

class CWnd;
class COleControlSite;

// What a dialog keeps between cutting its template's ActiveX items out and creating them
// in WM_INITDIALOG.
class DialogControls {
public:
    virtual ~DialogControls() = default;
};

class ControlHost {
public:
    virtual ~ControlHost() = default;

    // Dialog creation.
    // Returns the template (`size` bytes) to create the dialog from: `tmpl` itself, or a copy
    // with the ActiveX items removed (recorded in `state`, which also owns the copy).
    virtual const DLGTEMPLATE* PreCreateDialog(HINSTANCE module, UINT templateId, const DLGTEMPLATE* tmpl,
                                               std::size_t size, std::unique_ptr<DialogControls>& state) = 0;
    // Creates the recorded ActiveX items in the dialog, before OnInitDialog. False fails the dialog.
    virtual bool CreateDialogControls(CWnd& dialog, DialogControls* state) = 0;
    // The site of the ActiveX control `id` of the dialog, or null.
    virtual COleControlSite* FindSite(CWnd& dialog, int id) = 0;
    // The window of a site's control.
    virtual HWND SiteWindow(COleControlSite* site) = 0;
    // Offers a keyboard message to the in-place active control of the dialog; true if it took it.
    virtual bool PreTranslateInput(CWnd& dialog, MSG* msg) = 0;

    // The window core.
    // Tears down the window's control container (the window is being destroyed).
    virtual void DestroyContainer(CWnd& wnd) = 0;
    // Destroys the control behind a site.
    virtual bool DestroyControl(COleControlSite* site) = 0;
    // Moves a site's control to `rect` (its container's client pixels) through the control.
    virtual bool MoveControl(COleControlSite* site, const RECT& rect) = 0;
    // Calls an automation member through a site (see CWnd::InvokeHelper).
    virtual void InvokeHelperV(COleControlSite* site, DISPID dispid, WORD flags, VARTYPE returnType,
                               void* returnValue, const BYTE* paramTypes, va_list args) = 0;
};

// The host of this process (it lives as long as the process), or null when none plugged in.
void InstallControlHost(ControlHost* host) noexcept;
ControlHost* GetControlHost() noexcept;

} // namespace fw
