#include "framework/occ_container.h"

#include <algorithm>

#include "framework/wnd.h"

namespace fw {

COleControlContainer::COleControlContainer(CWnd* wnd) : m_pWnd(wnd) {}

COleControlContainer::~COleControlContainer() = default;

HWND COleControlContainer::GetHostWindow() const { return m_pWnd ? m_pWnd->m_hWnd : nullptr; }

COleControlSite* COleControlContainer::Adopt(COleControlSite* site, HRESULT created) {
    try {
        m_sites.push_back(site);
    } catch (...) {
        site->DestroyControl();
        site->ExternalRelease();
        return nullptr;
    }
    if (SUCCEEDED(created)) return site;
    site->DestroyControl(); // leaves the container and drops its reference
    return nullptr;
}

COleControlSite* COleControlContainer::CreateControl(COleControlSite* site, const occ::ControlItem& item) {
    if (!site) return nullptr;
    HRESULT hr = E_FAIL;
    try {
        hr = site->CreateControl(item);
    } catch (...) {
    }
    return Adopt(site, hr);
}

COleControlSite* COleControlContainer::CreateControl(COleControlSite* site, REFCLSID clsid, DWORD style,
                                                     const RECT& pixels, UINT id) {
    if (!site) return nullptr;
    HRESULT hr = E_FAIL;
    try {
        hr = site->CreateControl(clsid, style, pixels, id);
    } catch (...) {
    }
    return Adopt(site, hr);
}

COleControlSite* COleControlContainer::FindItem(UINT id) const {
    for (COleControlSite* s : m_sites)
        if (s->GetControlId() == id && s->GetControlWindow()) return s;
    return nullptr;
}

COleControlSite* COleControlContainer::FindSiteOfWindow(HWND hwnd) const {
    for (COleControlSite* s : m_sites) {
        HWND control = s->GetControlWindow();
        if (control && (hwnd == control || ::IsChild(control, hwnd))) return s;
    }
    return nullptr;
}

void COleControlContainer::RemoveSite(COleControlSite* site) {
    auto it = std::find(m_sites.begin(), m_sites.end(), site);
    if (it == m_sites.end()) return;
    m_sites.erase(it);
    site->ExternalRelease();
}

void COleControlContainer::DestroyAll() {
    // Each site removes itself; take them from the back so the order is the reverse of creation.
    while (!m_sites.empty()) {
        COleControlSite* site = m_sites.back();
        site->DestroyControl();
        if (!m_sites.empty() && m_sites.back() == site) RemoveSite(site); // a site already detached
    }
    m_pActiveObject.reset();
    m_pWnd = nullptr;
}

// ---------------------------------------------------------------------------------------------
// COM

STDMETHODIMP COleControlContainer::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IOleWindow && riid != IID_IOleInPlaceUIWindow &&
        riid != IID_IOleInPlaceFrame)
        return E_NOINTERFACE;
    *ppv = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) COleControlContainer::AddRef() {
    return static_cast<ULONG>(::InterlockedIncrement(&m_cRef));
}

STDMETHODIMP_(ULONG) COleControlContainer::Release() {
    const LONG left = ::InterlockedDecrement(&m_cRef);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP COleControlContainer::GetWindow(HWND* hwnd) {
    if (!hwnd) return E_POINTER;
    *hwnd = GetHostWindow();
    return *hwnd ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlContainer::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
STDMETHODIMP COleControlContainer::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlContainer::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlContainer::SetBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }

STDMETHODIMP COleControlContainer::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
    m_pActiveObject = ComPtr<IOleInPlaceActiveObject>(object);
    return S_OK;
}

STDMETHODIMP COleControlContainer::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP COleControlContainer::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP COleControlContainer::RemoveMenus(HMENU) { return E_NOTIMPL; }
STDMETHODIMP COleControlContainer::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlContainer::EnableModeless(BOOL) { return S_OK; }
STDMETHODIMP COleControlContainer::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

} // namespace fw
