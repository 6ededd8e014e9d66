/*
 * Sites each browser control with a host UI handler nested in the site. The site's FindInterface
 * hands out that handler for IDocHostUIHandler, and the handler forwards its IUnknown calls to the
 * site, so both share one identity and one reference count. The handler suppresses context menus,
 * the border and scroll bars, and leaves keys to the control. It gives pages the external object
 * fetched from the source at each GetExternal call.
 */
#include "browser/custom_control_site.h"

#include "browser/imp_idispatch.h"
#include "framework/occ_container.h"

CCustomControlSite::CCustomControlSite(fw::COleControlContainer* container,
                                       const ExternalObjectSource& externalSource)
    : fw::COleControlSite(container), m_externalSource(externalSource) {}

CCustomControlSite::~CCustomControlSite() = default;

void* CCustomControlSite::FindInterface(REFIID riid) {
    if (riid == IID_IDocHostUIHandler) return static_cast<IDocHostUIHandler*>(&m_xDocHostUIHandler);
    return fw::COleControlSite::FindInterface(riid);
}

// ---------------------------------------------------------------------------------------------
// XDocHostUIHandler

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::QueryInterface(REFIID riid, void** ppv) {
    // Forwarding to the outer site means a query for IDocHostUIHandler comes back through
    // FindInterface to this same object.
    return m_outer.ExternalQueryInterface(riid, ppv);
}
STDMETHODIMP_(ULONG) CCustomControlSite::XDocHostUIHandler::AddRef() { return m_outer.ExternalAddRef(); }
STDMETHODIMP_(ULONG) CCustomControlSite::XDocHostUIHandler::Release() { return m_outer.ExternalRelease(); }

// The host claims the menu and shows none.
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
    return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info) {
    if (!info) return E_POINTER;
    // Turns off the 3-D border and the scroll bars for every page this site shows.
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

// The host claims the menus and toolbars and shows none.
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject*,
                                                           IOleCommandTarget*, IOleInPlaceFrame*,
                                                           IOleInPlaceUIWindow*) {
    return S_OK;
}

// HideUI and UpdateUI report success with nothing to hide or update, matching ShowUI.
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::HideUI() { return S_OK; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::UpdateUI() { return S_OK; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::EnableModeless(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
    return E_NOTIMPL;
}

// Every key goes to the control's own handling.
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD) {
    return S_FALSE;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetDropTarget(IDropTarget*, IDropTarget**) {
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetExternal(IDispatch** dispatch) {
    if (!dispatch) return E_POINTER;
    CImpIDispatch* external = m_outer.m_externalSource.External();
    // Before start-up sets the object, or after shut-down clears it, pages get null and a failure
    // instead of a freed object.
    if (!external) {
        *dispatch = nullptr;
        return E_FAIL;
    }
    // The reference is the caller's to release, as COM requires of an out interface.
    external->AddRef();
    *dispatch = external;
    return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject**) {
    return E_NOTIMPL;
}
