#include "framework/occ_site.h"

#include <exdisp.h>
#include <olectl.h>

#include "framework/event_sink.h"
#include "framework/wnd.h"

namespace fw {

namespace {

// Holds one reference on a site for the length of a call that may release the others.
class SiteHold {
public:
    explicit SiteHold(COleControlSite& site) : m_site(site) { m_site.ExternalAddRef(); }
    SiteHold(const SiteHold&) = delete;
    SiteHold& operator=(const SiteHold&) = delete;
    ~SiteHold() { m_site.ExternalRelease(); }

private:
    COleControlSite& m_site;
};

LONG PixelsToHimetric(LONG pixels, int perInch) { return ::MulDiv(pixels, 2540, perInch ? perInch : 96); }

// The default source interface of a control: from IProvideClassInfo2, else from its
// type information, else none.
IID DefaultEventInterface(IOleObject* object) {
    IID iid = IID_NULL;
    ComPtr<IOleObject> obj(object);
    if (auto info2 = obj.query<IProvideClassInfo2>();
        info2 && SUCCEEDED(info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iid)))
        return iid;
    auto info = obj.query<IProvideClassInfo>();
    ComPtr<ITypeInfo> cls;
    if (!info || FAILED(info->GetClassInfo(cls.put()))) return IID_NULL;
    TYPEATTR* attr = nullptr;
    if (FAILED(cls->GetTypeAttr(&attr))) return IID_NULL;
    const WORD count = attr->cImplTypes;
    cls->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < count; ++i) {
        INT flags = 0;
        HREFTYPE ref = 0;
        ComPtr<ITypeInfo> source;
        if (FAILED(cls->GetImplTypeFlags(i, &flags)) ||
            (flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) !=
                (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) ||
            FAILED(cls->GetRefTypeOfImplType(i, &ref)) || FAILED(cls->GetRefTypeInfo(ref, source.put())))
            continue;
        TYPEATTR* sourceAttr = nullptr;
        if (SUCCEEDED(source->GetTypeAttr(&sourceAttr))) {
            iid = sourceAttr->guid;
            source->ReleaseTypeAttr(sourceAttr);
        }
        break;
    }
    return iid;
}

} // namespace

COleControlSite::COleControlSite(occ::SiteContainer* container) : m_pCtrlCont(container) {}

COleControlSite::~COleControlSite() = default;

// ---------------------------------------------------------------------------------------------
// Identity

void* COleControlSite::FindInterface(REFIID riid) {
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) return static_cast<IOleClientSite*>(this);
    if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) return static_cast<IOleInPlaceSite*>(this);
    if (riid == IID_IOleControlSite) return static_cast<IOleControlSite*>(this);
    if (riid == IID_IDispatch) return static_cast<IDispatch*>(this);
    return nullptr;
}

HRESULT COleControlSite::ExternalQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = FindInterface(riid);
    if (!*ppv) return E_NOINTERFACE;
    ExternalAddRef();
    return S_OK;
}

ULONG COleControlSite::ExternalAddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }

ULONG COleControlSite::ExternalRelease() {
    const LONG left = ::InterlockedDecrement(&m_cRef);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP COleControlSite::QueryInterface(REFIID riid, void** ppv) {
    return ExternalQueryInterface(riid, ppv);
}
STDMETHODIMP_(ULONG) COleControlSite::AddRef() { return ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleControlSite::Release() { return ExternalRelease(); }

// ---------------------------------------------------------------------------------------------
// Creation and teardown

HWND COleControlSite::ContainerWindow() const { return m_pCtrlCont ? m_pCtrlCont->GetHostWindow() : nullptr; }

HRESULT COleControlSite::CreateControl(const occ::ControlItem& item) {
    if (!item.clsidValid) return REGDB_E_CLASSNOTREG;
    HWND parent = ContainerWindow();
    if (!parent) return E_UNEXPECTED;
    RECT pixels = item.dialogUnits;
    ::MapDialogRect(parent, &pixels);
    return CreateControlCore(
        item.clsid, item.style, pixels, item.id, item.zOrder, item.hasPersisted ? &item.persisted : nullptr);
}

HRESULT COleControlSite::CreateControl(REFCLSID clsid, DWORD style, const RECT& pixels, UINT id) {
    // A control made from code goes on top of the z-order, like any new window.
    return CreateControlCore(clsid, style, pixels, id, 0, nullptr);
}

HRESULT COleControlSite::LoadState(const std::vector<BYTE>* persisted) {
    ComPtr<IPersistStreamInit> persist = m_pObject.query<IPersistStreamInit>();
    if (!persist) return persisted ? E_NOINTERFACE : S_OK;
    if (!persisted) return persist->InitNew();
    ComPtr<IStream> stream;
    HRESULT hr = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    hr = stream->Write(persisted->data(), static_cast<ULONG>(persisted->size()), &written);
    if (FAILED(hr)) return hr;
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return persist->Load(stream.get());
}

void COleControlSite::ConnectEvents() {
    m_iidEvents = DefaultEventInterface(m_pObject.get());
    if (m_iidEvents == IID_NULL) return;
    auto points = m_pObject.query<IConnectionPointContainer>();
    if (!points || FAILED(points->FindConnectionPoint(m_iidEvents, m_pEventPoint.put()))) return;
    if (FAILED(m_pEventPoint->Advise(&m_xEventSink, &m_dwEventSink))) {
        m_pEventPoint.reset();
        m_dwEventSink = 0;
    }
}

void COleControlSite::PlaceInZOrder(std::size_t zOrder) {
    HWND parent = ContainerWindow();
    HWND after = HWND_TOP;
    std::size_t seen = 0;
    for (HWND h = ::GetWindow(parent, GW_CHILD); h && seen < zOrder; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == m_hWnd) continue;
        after = h;
        ++seen;
    }
    ::SetWindowPos(m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HRESULT COleControlSite::CreateControlCore(REFCLSID clsid, DWORD style, const RECT& pixels, UINT id,
                                           std::size_t zOrder, const std::vector<BYTE>* persisted) {
    HWND parent = ContainerWindow();
    if (!parent) return E_UNEXPECTED;
    m_nID = id;
    m_rect = pixels;
    HRESULT hr = ::CoCreateInstance(
        clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IOleObject, m_pObject.put_void());
    if (FAILED(hr)) return hr;
    m_pDispatch = m_pObject.query<IDispatch>();

    DWORD misc = 0;
    m_pObject->GetMiscStatus(DVASPECT_CONTENT, &misc);
    const bool siteFirst = (misc & OLEMISC_SETCLIENTSITEFIRST) != 0;
    if (siteFirst && FAILED(hr = m_pObject->SetClientSite(this))) return hr;
    if (FAILED(hr = LoadState(persisted))) return hr;
    if (!siteFirst && FAILED(hr = m_pObject->SetClientSite(this))) return hr;

    {
        WindowDc dc = WindowDc::Client(parent);
        SIZEL extent{PixelsToHimetric(pixels.right - pixels.left, ::GetDeviceCaps(dc.get(), LOGPIXELSX)),
                     PixelsToHimetric(pixels.bottom - pixels.top, ::GetDeviceCaps(dc.get(), LOGPIXELSY))};
        m_pObject->SetExtent(DVASPECT_CONTENT, &extent);
    }
    ConnectEvents();

    RECT pos = pixels;
    if (FAILED(hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, parent, &pos))) return hr;
    if (!m_pInPlaceObject) m_pInPlaceObject = m_pObject.query<IOleInPlaceObject>();
    if (!m_pInPlaceObject || FAILED(m_pInPlaceObject->GetWindow(&m_hWnd)) || !m_hWnd) {
        m_hWnd = nullptr;
        return E_FAIL; // windowless controls are not supported
    }
    m_pInPlaceObject->SetObjectRects(&pos, &pos);

    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(id));
    constexpr DWORD kItemBits = WS_TABSTOP | WS_GROUP;
    const DWORD current = static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>((current & ~kItemBits) | (style & kItemBits)));
    PlaceInZOrder(zOrder);
    ::ShowWindow(m_hWnd, (style & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    if (style & WS_DISABLED) ::EnableWindow(m_hWnd, FALSE);
    return S_OK;
}

void COleControlSite::DestroyControl() {
    SiteHold hold(*this); // leaving the container may drop the last other reference
    HWND hwnd = std::exchange(m_hWnd, nullptr);
    if (CWnd* bound = CWnd::FromHandlePermanent(hwnd); bound && bound->m_pCtrlSite == this)
        bound->m_pCtrlSite = nullptr;

    if (m_pEventPoint) {
        m_pEventPoint->Unadvise(m_dwEventSink);
        m_pEventPoint.reset();
        m_dwEventSink = 0;
    }
    // The control calls OnInPlaceDeactivate from here, which drops the member.
    if (ComPtr<IOleInPlaceObject> inPlace = m_pInPlaceObject) inPlace->InPlaceDeactivate();
    m_pInPlaceObject.reset();
    if (ComPtr<IOleObject> object = std::move(m_pObject)) {
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
    }
    m_pDispatch.reset();
    // A control that left its window behind: it is a child of the host and must not outlive the site.
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    if (occ::SiteContainer* container = std::exchange(m_pCtrlCont, nullptr)) container->RemoveSite(this);
}

IDispatch* COleControlSite::GetControlDispatch() { return m_pDispatch.get(); }

bool COleControlSite::PreTranslateInput(MSG* msg) {
    auto active = m_pObject.query<IOleInPlaceActiveObject>();
    return active && active->TranslateAccelerator(msg) == S_OK;
}

void COleControlSite::MoveControl(const RECT& pixels) {
    m_rect = pixels;
    if (HWND parent = ContainerWindow(); parent && m_pObject) {
        WindowDc dc = WindowDc::Client(parent);
        SIZEL extent{PixelsToHimetric(pixels.right - pixels.left, ::GetDeviceCaps(dc.get(), LOGPIXELSX)),
                     PixelsToHimetric(pixels.bottom - pixels.top, ::GetDeviceCaps(dc.get(), LOGPIXELSY))};
        m_pObject->SetExtent(DVASPECT_CONTENT, &extent);
    }
    if (m_pInPlaceObject)
        m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect);
    else if (m_hWnd)
        ::MoveWindow(
            m_hWnd, pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, TRUE);
}

// ---------------------------------------------------------------------------------------------
// IOleClientSite

STDMETHODIMP COleControlSite::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP COleControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::ShowObject() { return S_OK; }
STDMETHODIMP COleControlSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// ---------------------------------------------------------------------------------------------
// IOleInPlaceSite

STDMETHODIMP COleControlSite::GetWindow(HWND* hwnd) {
    if (!hwnd) return E_POINTER;
    *hwnd = ContainerWindow();
    return *hwnd ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::CanInPlaceActivate() { return ContainerWindow() ? S_OK : S_FALSE; }

STDMETHODIMP COleControlSite::OnInPlaceActivate() {
    m_bInPlaceActive = true;
    m_pInPlaceObject = m_pObject.query<IOleInPlaceObject>();
    return S_OK;
}

STDMETHODIMP COleControlSite::OnUIActivate() { return S_OK; }

STDMETHODIMP COleControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                               LPRECT posRect, LPRECT clipRect,
                                               LPOLEINPLACEFRAMEINFO frameInfo) {
    if (!frame || !doc || !posRect || !clipRect) return E_POINTER;
    *doc = nullptr;
    *frame = m_pCtrlCont;
    if (m_pCtrlCont) m_pCtrlCont->AddRef();
    *posRect = m_rect;
    *clipRect = m_rect;
    if (frameInfo) {
        frameInfo->fMDIApp = FALSE;
        frameInfo->hwndFrame = ContainerWindow();
        frameInfo->haccel = nullptr;
        frameInfo->cAccelEntries = 0;
    }
    return m_pCtrlCont ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP COleControlSite::Scroll(SIZE) { return S_FALSE; }
STDMETHODIMP COleControlSite::OnUIDeactivate(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::OnInPlaceDeactivate() {
    m_bInPlaceActive = false;
    m_pInPlaceObject.reset();
    return S_OK;
}

STDMETHODIMP COleControlSite::DiscardUndoState() { return S_OK; }
STDMETHODIMP COleControlSite::DeactivateAndUndo() { return S_OK; }

STDMETHODIMP COleControlSite::OnPosRectChange(LPCRECT posRect) {
    if (!posRect) return E_POINTER;
    m_rect = *posRect;
    if (m_pInPlaceObject) m_pInPlaceObject->SetObjectRects(&m_rect, &m_rect);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// IOleControlSite

STDMETHODIMP COleControlSite::OnControlInfoChanged() { return S_OK; }
STDMETHODIMP COleControlSite::LockInPlaceActive(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::GetExtendedControl(IDispatch** disp) {
    if (disp) *disp = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::TransformCoords(POINTL*, POINTF*, DWORD) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::TranslateAccelerator(MSG*, DWORD) { return S_FALSE; }
STDMETHODIMP COleControlSite::OnFocus(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::ShowPropertyFrame() { return E_NOTIMPL; }

// ---------------------------------------------------------------------------------------------
// Ambient properties

STDMETHODIMP COleControlSite::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

STDMETHODIMP COleControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    for (UINT i = 0; ids && i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP COleControlSite::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                     EXCEPINFO*, UINT*) {
    if (!(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    if (id == DISPID_AMBIENT_USERMODE) {
        ::VariantInit(result);
        result->vt = VT_BOOL;
        result->boolVal = VARIANT_TRUE;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---------------------------------------------------------------------------------------------
// Event sink

STDMETHODIMP COleControlSite::EventSink::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDispatch && (riid == IID_NULL || riid != m_site.m_iidEvents))
        return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP COleControlSite::EventSink::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

STDMETHODIMP COleControlSite::EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
    for (UINT i = 0; ids && i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP COleControlSite::EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                                EXCEPINFO*, UINT*) {
    // The handler may tear the hosting window, and with it this site, down.
    SiteHold hold(m_site);
    CWnd* host = m_site.m_pCtrlCont ? m_site.m_pCtrlCont->GetHostWnd() : nullptr;
    HRESULT hr = S_OK;
    if (host) DispatchEvent(*host, m_site.m_nID, id, params, &hr);
    return hr;
}

} // namespace fw
