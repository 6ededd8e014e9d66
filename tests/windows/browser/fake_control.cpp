/*
 * Provides a COM class whose objects act as an OLE control and log every host interaction into a
 * shared FakeControlLog. FakeControlClass registers a static class factory for kFakeControlClsid
 * in its constructor and revokes it in its destructor, so the class can be created only while an
 * instance exists. Each FakeControl creates a STATIC child window when activated in place, moves
 * it on SetObjectRects and destroys it on Close. It also records persistence calls, accelerator
 * keys and Invoke arguments, and answers Invoke with the result code the log holds.
 */
#include "fake_control.h"

#include <ocidl.h>
#include <oleauto.h>

#include <utility>

#include "framework/handles.h"

namespace browser_test {

// The class id that FakeControlClass registers and that GetUserClassID and GetClassID report.
const CLSID kFakeControlClsid = {
    0x6B1F3C2E, 0x9A47, 0x4D2B, {0x8E, 0x31, 0x5C, 0x0F, 0x7A, 0x9D, 0x1E, 0x42}};

// A function-local static, built on the first call and shared by every control and test until the
// program exits.
FakeControlLog& FakeLog() {
    static FakeControlLog log;
    return log;
}

namespace {

// One object implements all five interfaces through multiple inheritance. QueryInterface returns
// the matching base pointer, and IUnknown identity is the IOleObject base.
class FakeControl final : public IOleObject,
                          public IOleInPlaceObject,
                          public IOleInPlaceActiveObject,
                          public IPersistStreamInit,
                          public IDispatch {
public:
    // liveObjects goes up here and down in Release when the count reaches zero, so tests can see
    // whether every control was freed.
    FakeControl() { ++FakeLog().liveObjects; }
    FakeControl(const FakeControl&) = delete;
    FakeControl& operator=(const FakeControl&) = delete;

    // IOleWindow maps to the IOleInPlaceObject base and IPersist to IPersistStreamInit, because
    // each of those derives from the requested interface.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IOleObject)
            *ppv = static_cast<IOleObject*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
            *ppv = static_cast<IOleInPlaceObject*>(this);
        else if (riid == IID_IOleInPlaceActiveObject)
            *ppv = static_cast<IOleInPlaceActiveObject*>(this);
        else if (riid == IID_IDispatch)
            *ppv = static_cast<IDispatch*>(this);
        else if (riid == IID_IPersist || riid == IID_IPersistStreamInit)
            *ppv = static_cast<IPersistStreamInit*>(this);
        else
            return E_NOINTERFACE;
        // Only a successful lookup adds a reference; a failed one leaves *ppv null.
        AddRef();
        return S_OK;
    }
    // m_ref starts at 1, so whoever constructs the control holds the first reference.
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_ref); }
    // The destructor is private, so reaching zero here is the only way a control is destroyed.
    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = --m_ref;
        if (left == 0) {
            --FakeLog().liveObjects;
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        // A null site is logged under its own name, so tests can tell attaching from detaching.
        FakeLog().calls.push_back(site ? "SetClientSite" : "SetClientSite(null)");
        m_site = fw::ComPtr<IOleClientSite>(site);
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        *site = fw::ComPtr<IOleClientSite>(m_site).detach();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // Destroys the window and logs "Close", so tests can check its place in the teardown order
    // against InPlaceDeactivate and SetClientSite(null).
    STDMETHODIMP Close(DWORD) override {
        FakeLog().calls.push_back("Close");
        if (m_hwnd) ::DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Only in-place activation with a site and a rectangle is handled. The site must offer
    // IOleInPlaceSite and agree to activate, or the call fails with E_FAIL before any window is
    // made.
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override {
        if (verb != OLEIVERB_INPLACEACTIVATE || !site || !rect) return E_NOTIMPL;
        fw::ComPtr<IOleClientSite> client(site);
        m_inPlaceSite = client.query<IOleInPlaceSite>();
        if (!m_inPlaceSite || m_inPlaceSite->CanInPlaceActivate() != S_OK) return E_FAIL;
        m_inPlaceSite->OnInPlaceActivate();
        // The window takes the site's rectangle; for rect {10, 20, 110, 90} it is 100 by 70 pixels
        // at (10, 20).
        m_hwnd = ::CreateWindowExW(0,
                                   L"STATIC",
                                   L"fake",
                                   WS_CHILD | WS_VISIBLE,
                                   rect->left,
                                   rect->top,
                                   rect->right - rect->left,
                                   rect->bottom - rect->top,
                                   parent,
                                   nullptr,
                                   nullptr,
                                   nullptr);
        // UI activation: the frame learns about the active object.
        fw::ComPtr<IOleInPlaceFrame> frame;
        fw::ComPtr<IOleInPlaceUIWindow> doc;
        RECT pos{}, clip{};
        OLEINPLACEFRAMEINFO info{sizeof(info), FALSE, nullptr, nullptr, 0};
        // If GetWindowContext fails or returns no frame, the step is skipped and activation goes
        // on.
        if (SUCCEEDED(m_inPlaceSite->GetWindowContext(frame.put(), doc.put(), &pos, &clip, &info)) && frame)
            frame->SetActiveObject(this, L"fake");
        FakeLog().calls.push_back("DoVerb");
        // "DoVerb" is logged even when window creation failed, and only that creation decides the
        // result.
        return m_hwnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override {
        *clsid = kFakeControlClsid;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // OLEMISC_SETCLIENTSITEFIRST asks the container to call SetClientSite before the control is
    // initialised or loaded.
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
        *status = OLEMISC_SETCLIENTSITEFIRST;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    STDMETHODIMP GetWindow(HWND* hwnd) override {
        *hwnd = m_hwnd;
        return m_hwnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override {
        FakeLog().calls.push_back("InPlaceDeactivate");
        // Moving the site out before notifying means a second InPlaceDeactivate finds it empty and
        // does not notify twice.
        if (auto site = std::move(m_inPlaceSite)) site->OnInPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
        // Every rectangle is logged, even before a window exists; the window moves only when there
        // is both a window and a rectangle.
        if (pos) FakeLog().objectRects.push_back(*pos);
        if (m_hwnd && pos)
            ::MoveWindow(m_hwnd, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override {
        // Only WM_KEYDOWN is looked at. Each key is logged, and S_OK (consumed) is returned only
        // for FakeLog().consumedKey, so tests choose which key the control claims.
        if (!msg || msg->message != WM_KEYDOWN) return S_FALSE;
        FakeLog().acceleratorKeys.push_back(msg->wParam);
        return msg->wParam == FakeLog().consumedKey ? S_OK : S_FALSE;
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IPersist, IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        *clsid = kFakeControlClsid;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    // Reads 64-byte chunks until Read fails or returns nothing; a 150-byte stream arrives as 64,
    // 64, 22 and then 0. A null stream logs only "Load".
    STDMETHODIMP Load(IStream* stream) override {
        FakeLog().persistCalls.push_back("Load");
        BYTE chunk[64];
        ULONG got = 0;
        while (stream && SUCCEEDED(stream->Read(chunk, sizeof(chunk), &got)) && got > 0)
            FakeLog().loadedBytes.insert(FakeLog().loadedBytes.end(), chunk, chunk + got);
        return S_OK;
    }
    STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // Logged apart from Load, so tests can tell whether the container supplied saved state.
    STDMETHODIMP InitNew() override {
        FakeLog().persistCalls.push_back("InitNew");
        return S_OK;
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT*) override {
        // The last field records whether the caller supplied a result pointer.
        RecordedInvoke call{id, flags, {}, {}, {}, result != nullptr};
        // Argument types are logged in rgvarg order, which runs from the last argument to the
        // first. Pointers of by-reference VARIANTs are kept as they are.
        for (UINT i = 0; params && i < params->cArgs; ++i) {
            const VARIANT& arg = params->rgvarg[i];
            call.types.push_back(arg.vt);
            if (arg.vt == (VT_BYREF | VT_VARIANT)) call.byrefVariants.push_back(arg.pvarVal);
        }
        // The last rgvarg entry is the first argument, and its string is kept when it is a BSTR.
        if (params && params->cArgs && params->rgvarg[params->cArgs - 1].vt == VT_BSTR)
            call.firstBstr = params->rgvarg[params->cArgs - 1].bstrVal;
        FakeLog().invokes.push_back(call);
        // On success the result becomes VT_I4 77. On failure the result is left alone and, if
        // asked for, EXCEPINFO gets the text "refused" and the failing code.
        if (result && SUCCEEDED(FakeLog().invokeResult)) {
            ::VariantInit(result);
            result->vt = VT_I4;
            result->lVal = 77;
        }
        if (FAILED(FakeLog().invokeResult) && excep) {
            *excep = EXCEPINFO{};
            excep->bstrDescription = ::SysAllocString(L"refused");
            excep->scode = FakeLog().invokeResult;
        }
        return FakeLog().invokeResult;
    }

private:
    ~FakeControl() = default;
    LONG m_ref = 1;
    // The STATIC window from DoVerb; it is null before activation and after Close.
    HWND m_hwnd = nullptr;
    fw::ComPtr<IOleClientSite> m_site;
    // Held from a successful DoVerb until InPlaceDeactivate moves it out.
    fw::ComPtr<IOleInPlaceSite> m_inPlaceSite;
};

// The factory lives as a global, so AddRef and Release return constants and never delete it.
class FakeFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        // The control starts at one reference. QueryInterface adds the caller's, and the Release
        // below drops the creation reference, so on a failed query the control deletes itself and
        // liveObjects returns to its earlier value.
        auto* control = new FakeControl;
        const HRESULT hr = control->QueryInterface(riid, ppv);
        control->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

FakeFactory g_factory;

} // namespace

// A failed registration leaves the cookie at 0, which tells the destructor there is nothing to
// revoke.
FakeControlClass::FakeControlClass() {
    if (FAILED(::CoRegisterClassObject(
            kFakeControlClsid, &g_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie)))
        m_cookie = 0;
}

FakeControlClass::~FakeControlClass() {
    if (m_cookie) ::CoRevokeClassObject(m_cookie);
}

} // namespace browser_test
