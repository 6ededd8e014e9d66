// ActiveX control support for windows and dialogs: the control-container manager and
// the control host that plugs into the window core and dialog creation from above
// (framework/control_host.h) once AfxEnableControlContainer runs or a control is made.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdarg>
#include <memory>

#include "framework/control_host.h"

namespace fw {

class CWnd;
class COleControlSite;
class COleControlContainer;

// Makes the control sites of every ActiveX control the framework creates.
class COccManager {
public:
    COccManager() = default;
    COccManager(const COccManager&) = delete;
    COccManager& operator=(const COccManager&) = delete;
    virtual ~COccManager() = default;

    virtual COleControlSite* CreateSite(COleControlContainer* container);
};

// Installs the manager for the whole process (it is never deleted; null means plain sites)
// and plugs the control host into the window core and dialog creation.
void AfxEnableControlContainer(COccManager* manager);
COccManager* AfxGetOccManager();

namespace occ {

// Returns the template (`size` bytes) to create the dialog from: `tmpl` itself, or a copy
// with the ActiveX items removed (recorded in `state`, which also owns the copy).
const DLGTEMPLATE* PreCreateDialog(HINSTANCE module, UINT templateId, const DLGTEMPLATE* tmpl,
                                   std::size_t size, std::unique_ptr<DialogControls>& state);
// Creates the recorded ActiveX items in the dialog, before OnInitDialog. False fails the dialog.
bool CreateDialogControls(CWnd& dialog, DialogControls* state);
// Tears down the dialog's control container (the dialog window is being destroyed).
void DestroyContainer(CWnd& dialog);
// The site of the ActiveX control `id` of the dialog, or null.
COleControlSite* FindSite(CWnd& dialog, int id);
// The window of a site's control (after DDX binding).
HWND SiteWindow(COleControlSite* site);
// Destroys the control behind a site.
bool DestroyControl(COleControlSite* site);
// Calls an automation member through a site (see CWnd::InvokeHelper).
void InvokeHelperV(COleControlSite* site, DISPID dispid, WORD flags, VARTYPE returnType, void* returnValue,
                   const BYTE* paramTypes, va_list args);
// Moves a site's control to `rect` (its container's client pixels) through the control.
bool MoveControl(COleControlSite* site, const RECT& rect);
// Offers a keyboard message to the in-place active control of the dialog; true if it took it.
bool PreTranslateInput(CWnd& dialog, MSG* msg);
// Creates an ActiveX control in `parent` from code (no persisted state) and binds `wrapper`
// to it. `rect` is in the parent's client pixels.
bool CreateControl(CWnd& wrapper, REFCLSID clsid, DWORD style, const RECT& rect, CWnd& parent, UINT id);

} // namespace occ
} // namespace fw
