// The control site every browser control of the launcher is created with: it adds
// the host UI handler that hides the browser furniture and hands pages the
// application's external object.
#pragma once

#include <windows.h>
#include <mshtmhst.h>

#include "framework/occ_site.h"

class CImpIDispatch;

// Where a site finds the external object for its pages, asked at each call: the
// control-container manager, which outlives every site (it is never deleted).
class ExternalObjectSource {
public:
    virtual CImpIDispatch* External() const noexcept = 0;

protected:
    ~ExternalObjectSource() = default;
};

class CCustomControlSite : public fw::COleControlSite {
public:
    CCustomControlSite(fw::COleControlContainer* container, const ExternalObjectSource& externalSource);

    // Answers IDocHostUIHandler for the site: an interface part that shares the
    // site's identity and reference count.
    class XDocHostUIHandler final : public IDocHostUIHandler {
    public:
        explicit XDocHostUIHandler(CCustomControlSite& outer) : m_outer(outer) {}
        XDocHostUIHandler(const XDocHostUIHandler&) = delete;
        XDocHostUIHandler& operator=(const XDocHostUIHandler&) = delete;

        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        STDMETHODIMP ShowContextMenu(DWORD id, POINT* point, IUnknown* cmdtReserved,
                                     IDispatch* dispReserved) override;
        STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
        STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
                            IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) override;
        STDMETHODIMP HideUI() override;
        STDMETHODIMP UpdateUI() override;
        STDMETHODIMP EnableModeless(BOOL enable) override;
        STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
        STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
        STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* uiWindow, BOOL frameWindow) override;
        STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID* cmdGroup, DWORD cmdId) override;
        STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
        STDMETHODIMP GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement) override;
        STDMETHODIMP GetExternal(IDispatch** dispatch) override;
        STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR urlIn, LPWSTR* urlOut) override;
        STDMETHODIMP FilterDataObject(IDataObject* dataObject, IDataObject** replacement) override;

    private:
        CCustomControlSite& m_outer;
    };

    XDocHostUIHandler m_xDocHostUIHandler{*this};

protected:
    const ExternalObjectSource& m_externalSource;

    ~CCustomControlSite() override;
    void* FindInterface(REFIID riid) override;
};
