// The control site: the host side of one ActiveX control in a dialog. It is the
// control's client site and in-place site, answers ambient properties, and passes
// the control's events to the hosting window's event-sink table.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include "framework/handles.h"
#include "framework/occ_template.h"

namespace fw {

class CWnd;
class COleControlContainer;
class COleControlSite;

namespace occ {
// What a site needs of the container that holds it (COleControlContainer): the container
// is the control's in-place frame and knows the hosting window.
class SiteContainer : public IOleInPlaceFrame {
public:
    virtual HWND GetHostWindow() const = 0;
    virtual CWnd* GetHostWnd() const noexcept = 0;
    // Called by a site leaving the container: drops the container's reference to it.
    virtual void RemoveSite(COleControlSite* site) = 0;

protected:
    ~SiteContainer() = default;
};
} // namespace occ

class COleControlSite : public IOleClientSite,
                        public IOleInPlaceSite,
                        public IOleControlSite,
                        public IDispatch {
public:
    // Starts with one reference, the container's.
    explicit COleControlSite(occ::SiteContainer* container);
    COleControlSite(const COleControlSite&) = delete;
    COleControlSite& operator=(const COleControlSite&) = delete;

    // The site's identity and reference count, shared with interface parts of derived sites.
    HRESULT ExternalQueryInterface(REFIID riid, void** ppv);
    ULONG ExternalAddRef();
    ULONG ExternalRelease();

    // Creates the control described by `item` in the container's window, in place and
    // in the template's z-order. On failure everything made so far is torn down again.
    HRESULT CreateControl(const occ::ControlItem& item);
    // Creates a control from code (no template): no persisted state.
    HRESULT CreateControl(REFCLSID clsid, DWORD style, const RECT& pixels, UINT id);
    // Disconnects and closes the control and leaves the container. Safe to call twice
    // and after the control's window is gone.
    void DestroyControl();

    // Offers a keyboard message to the control; true if it used it.
    bool PreTranslateInput(MSG* msg);
    // Moves the control's window (container client coordinates) and tells the control.
    void MoveControl(const RECT& pixels);

    HWND GetControlWindow() const noexcept { return m_hWnd; }
    UINT GetControlId() const noexcept { return m_nID; }
    IOleObject* GetOleObject() const noexcept { return m_pObject.get(); }
    // The dispatch of the control's automation members, or null.
    IDispatch* GetControlDispatch();
    // What the control is advised of: the site's sink for its event interface.
    IDispatch* GetEventSink() noexcept { return &m_xEventSink; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL show) override;
    STDMETHODIMP RequestNewObjectLayout() override;

    // IOleWindow / IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* hwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT posRect,
                                  LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo) override;
    STDMETHODIMP Scroll(SIZE extent) override;
    STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT posRect) override;

    // IOleControlSite
    STDMETHODIMP OnControlInfoChanged() override;
    STDMETHODIMP LockInPlaceActive(BOOL lock) override;
    STDMETHODIMP GetExtendedControl(IDispatch** disp) override;
    STDMETHODIMP TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override;
    STDMETHODIMP TranslateAccelerator(MSG* msg, DWORD modifiers) override;
    STDMETHODIMP OnFocus(BOOL gotFocus) override;
    STDMETHODIMP ShowPropertyFrame() override;

    // IDispatch: the ambient properties the site offers the control.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* argErr) override;

protected:
    virtual ~COleControlSite();
    // Interfaces of the site beyond the base ones; a derived site answers its own here
    // and falls back to the base. *ppv is AddRef'd by the caller.
    virtual void* FindInterface(REFIID riid);

private:
    // The sink the control fires its events into; a part of the site that shares its count.
    class EventSink final : public IDispatch {
    public:
        explicit EventSink(COleControlSite& site) : m_site(site) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
        STDMETHODIMP_(ULONG) AddRef() override { return m_site.ExternalAddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return m_site.ExternalRelease(); }
        STDMETHODIMP GetTypeInfoCount(UINT* count) override;
        STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
        STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
        STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

    private:
        COleControlSite& m_site;
    };

    HRESULT CreateControlCore(REFCLSID clsid, DWORD style, const RECT& pixels, UINT id, std::size_t zOrder,
                              const std::vector<BYTE>* persisted);
    HRESULT LoadState(const std::vector<BYTE>* persisted);
    void ConnectEvents();
    void PlaceInZOrder(std::size_t zOrder);
    HWND ContainerWindow() const;

    LONG m_cRef = 1;
    occ::SiteContainer* m_pCtrlCont; // cleared when the site leaves its container
    EventSink m_xEventSink{*this};
    UINT m_nID = 0;
    HWND m_hWnd = nullptr;
    RECT m_rect{};
    ComPtr<IOleObject> m_pObject;
    ComPtr<IOleInPlaceObject> m_pInPlaceObject;
    ComPtr<IDispatch> m_pDispatch;
    ComPtr<IConnectionPoint> m_pEventPoint;
    DWORD m_dwEventSink = 0;
    IID m_iidEvents = IID_NULL;
    bool m_bInPlaceActive = false;
};

} // namespace fw
