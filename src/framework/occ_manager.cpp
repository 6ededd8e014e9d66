#include "framework/occ_manager.h"

#include "framework/wnd.h"

namespace fw {

namespace {
COccManager* g_occManager = nullptr;
}

COleControlSite* COccManager::CreateSite(COleControlContainer*) { return nullptr; }

void AfxEnableControlContainer(COccManager* manager) { g_occManager = manager; }
COccManager* AfxGetOccManager() { return g_occManager; }

void CWnd::InvokeHelper(DISPID dispid, WORD flags, VARTYPE returnType, void* returnValue,
                        const BYTE* paramTypes, ...) {
    if (!m_pCtrlSite) return;
    va_list args;
    va_start(args, paramTypes);
    occ::InvokeHelperV(m_pCtrlSite, dispid, flags, returnType, returnValue, paramTypes, args);
    va_end(args);
}

namespace occ {

const DLGTEMPLATE* PreCreateDialog(HINSTANCE, UINT, const DLGTEMPLATE* tmpl,
                                   std::unique_ptr<DialogControls>&) {
    return tmpl;
}
bool CreateDialogControls(CWnd&, DialogControls*) { return true; }
void DestroyContainer(CWnd&) {}
COleControlSite* FindSite(CWnd&, int) { return nullptr; }
HWND SiteWindow(COleControlSite*) { return nullptr; }
bool DestroyControl(COleControlSite*) { return false; }
void InvokeHelperV(COleControlSite*, DISPID, WORD, VARTYPE, void*, const BYTE*, va_list) {}
bool PreTranslateInput(CWnd&, MSG*) { return false; }

} // namespace occ
} // namespace fw
