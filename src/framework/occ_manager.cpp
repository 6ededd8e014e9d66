#include "framework/occ_manager.h"

#include <vector>

#include "framework/occ_container.h"
#include "framework/occ_site.h"
#include "framework/occ_template.h"
#include "framework/resource_bytes.h"
#include "framework/wnd.h"

namespace fw {

namespace {
COccManager* g_occManager = nullptr;

// A template copy without its ActiveX items, and those items.
class TemplateControls final : public DialogControls {
public:
    occ::SplitTemplate split;
};

// The occ:: functions as the window core and dialog creation call them.
class OccControlHost final : public ControlHost {
public:
    const DLGTEMPLATE* PreCreateDialog(HINSTANCE module, UINT templateId, const DLGTEMPLATE* tmpl,
                                       std::size_t size, std::unique_ptr<DialogControls>& state) override {
        return occ::PreCreateDialog(module, templateId, tmpl, size, state);
    }
    bool CreateDialogControls(CWnd& dialog, DialogControls* state) override {
        return occ::CreateDialogControls(dialog, state);
    }
    COleControlSite* FindSite(CWnd& dialog, int id) override { return occ::FindSite(dialog, id); }
    HWND SiteWindow(COleControlSite* site) override { return occ::SiteWindow(site); }
    bool PreTranslateInput(CWnd& dialog, MSG* msg) override { return occ::PreTranslateInput(dialog, msg); }
    void DestroyContainer(CWnd& wnd) override { occ::DestroyContainer(wnd); }
    bool DestroyControl(COleControlSite* site) override { return occ::DestroyControl(site); }
    bool MoveControl(COleControlSite* site, const RECT& rect) override {
        return occ::MoveControl(site, rect);
    }
    void InvokeHelperV(COleControlSite* site, DISPID dispid, WORD flags, VARTYPE returnType,
                       void* returnValue, const BYTE* paramTypes, va_list args) override {
        occ::InvokeHelperV(site, dispid, flags, returnType, returnValue, paramTypes, args);
    }
};

void PlugInHost() noexcept {
    static OccControlHost host;
    InstallControlHost(&host);
}

COleControlContainer* ContainerOf(CWnd& wnd, bool create) {
    if (!wnd.m_pCtrlCont && create) {
        PlugInHost(); // a window holding a container reaches the host when it goes
        wnd.m_pCtrlCont = new COleControlContainer(&wnd);
    }
    return wnd.m_pCtrlCont;
}

// A site for one new control of `container`: the manager's, or a plain one without a manager.
COleControlSite* NewSite(COleControlContainer* container) noexcept {
    try {
        COleControlSite* site = g_occManager ? g_occManager->CreateSite(container) : nullptr;
        return site ? site : new COleControlSite(container);
    } catch (...) {
        return nullptr; // a manager that throws creates nothing
    }
}
} // namespace

COleControlSite* COccManager::CreateSite(COleControlContainer* container) {
    return new COleControlSite(container);
}

void AfxEnableControlContainer(COccManager* manager) {
    g_occManager = manager;
    PlugInHost();
}
COccManager* AfxGetOccManager() { return g_occManager; }

namespace occ {

const DLGTEMPLATE* PreCreateDialog(HINSTANCE module, UINT templateId, const DLGTEMPLATE* tmpl,
                                   std::size_t size, std::unique_ptr<DialogControls>& state) {
    state.reset();
    auto controls = std::make_unique<TemplateControls>();
    try {
        if (!SplitDialogTemplate(reinterpret_cast<const BYTE*>(tmpl), size, controls->split)) return tmpl;
        const std::span<const BYTE> init =
            ResourceBytes(module, MAKEINTRESOURCEW(RT_DLGINIT_TYPE), templateId);
        for (DlgInitRecord& rec : ParseDlgInit(init.data(), init.size())) {
            if (rec.message != WM_OCC_LOADFROMSTREAM) continue;
            for (ControlItem& item : controls->split.controls) {
                if (item.id != rec.ctrlId || item.hasPersisted) continue;
                item.persisted = std::move(rec.data);
                item.hasPersisted = true;
                break;
            }
        }
    } catch (...) {
        return tmpl;
    }
    const auto* copy = reinterpret_cast<const DLGTEMPLATE*>(controls->split.copy.data());
    state = std::move(controls);
    return copy;
}

bool CreateDialogControls(CWnd& dialog, DialogControls* state) {
    auto* controls = dynamic_cast<TemplateControls*>(state);
    if (!controls || controls->split.controls.empty()) return true;
    COleControlContainer* container = ContainerOf(dialog, true);
    for (const ControlItem& item : controls->split.controls) {
        if (!container->CreateControl(NewSite(container), item)) {
            DestroyContainer(dialog);
            return false;
        }
    }
    return true;
}

void DestroyContainer(CWnd& dialog) {
    COleControlContainer* container = std::exchange(dialog.m_pCtrlCont, nullptr);
    if (!container) return;
    container->DestroyAll();
    container->Release();
}

COleControlSite* FindSite(CWnd& dialog, int id) {
    return dialog.m_pCtrlCont ? dialog.m_pCtrlCont->FindItem(static_cast<UINT>(id)) : nullptr;
}

HWND SiteWindow(COleControlSite* site) { return site ? site->GetControlWindow() : nullptr; }

bool DestroyControl(COleControlSite* site) {
    if (!site) return false;
    site->DestroyControl();
    return true;
}

bool MoveControl(COleControlSite* site, const RECT& rect) {
    if (!site || !site->GetControlWindow()) return false;
    site->MoveControl(rect);
    return true;
}

bool PreTranslateInput(CWnd& dialog, MSG* msg) {
    if (!dialog.m_pCtrlCont || !msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
    COleControlSite* site = dialog.m_pCtrlCont->FindSiteOfWindow(msg->hwnd);
    return site && site->PreTranslateInput(msg);
}

bool CreateControl(CWnd& wrapper, REFCLSID clsid, DWORD style, const RECT& rect, CWnd& parent, UINT id) {
    if (wrapper.m_hWnd || !parent.m_hWnd) return false;
    COleControlContainer* container = ContainerOf(parent, true);
    COleControlSite* site = container->CreateControl(NewSite(container), clsid, style, rect, id);
    if (!site) return false;
    wrapper.m_pCtrlSite = site;
    wrapper.SubclassWindow(site->GetControlWindow());
    return true;
}

} // namespace occ
} // namespace fw
