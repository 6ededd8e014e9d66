/*
 * Builds DWebBrowserEvents2 calls by hand and listens for the real ones. FireUrlEvent and
 * FireBeforeNavigate2 fill a VARIANT array in reverse parameter order, so index 0 is the last
 * parameter, and hand it to Fire, which invokes the sink's DISPID as a method with no named
 * arguments. The URL BSTR lives in a local VARIANT that each firing function frees after the call,
 * so a sink that keeps a by-reference pointer past Invoke holds a dead one. BrowserEventListener
 * advises itself in its constructor and unadvises in its destructor, so it must outlive the events
 * it waits for.
 */
#include "support/browser_events.h"

#include <exdisp.h>
#include <exdispid.h>

#include <utility>

namespace testing_support {

namespace {
HRESULT Fire(IDispatch* sink, DISPID dispid, VARIANT* args, UINT count) {
    // Fields in DISPPARAMS order: rgvarg, no named-argument ids, cArgs, zero named arguments.
    DISPPARAMS params{args, nullptr, count, 0};
    return sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}
} // namespace

HRESULT FireUrlEvent(IDispatch* sink, DISPID dispid, const wchar_t* url, UrlPassing passing, IDispatch* frame,
                     UINT count) {
    VARIANT urlValue;
    ::VariantInit(&urlValue);
    urlValue.vt = VT_BSTR;
    urlValue.bstrVal = ::SysAllocString(url);
    VARIANT args[2];
    ::VariantInit(&args[0]);
    ::VariantInit(&args[1]);
    if (passing == UrlPassing::ByReference) {
        args[0].vt = VT_BYREF | VT_VARIANT;
        args[0].pvarVal = &urlValue;
    } else {
        // The by-value copy shares urlValue's BSTR; only urlValue is cleared below, so the string
        // is freed once.
        args[0] = urlValue;
    }
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = frame;
    const HRESULT hr = Fire(sink, dispid, args, count);
    ::VariantClear(&urlValue);
    return hr;
}

HRESULT FireBeforeNavigate2(IDispatch* sink, const wchar_t* url, IDispatch* frame, VARIANT_BOOL* cancel) {
    VARIANT urlValue, empty;
    ::VariantInit(&urlValue);
    ::VariantInit(&empty);
    urlValue.vt = VT_BSTR;
    urlValue.bstrVal = ::SysAllocString(url);
    VARIANT args[7];
    for (VARIANT& a : args)
        ::VariantInit(&a);
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = cancel;
    // Flags, target frame, post data and headers all point at the one empty VARIANT.
    for (int i = 1; i <= 4; ++i) {
        args[i].vt = VT_BYREF | VT_VARIANT;
        args[i].pvarVal = &empty;
    }
    args[5].vt = VT_BYREF | VT_VARIANT;
    args[5].pvarVal = &urlValue;
    args[6].vt = VT_DISPATCH;
    args[6].pdispVal = frame;
    const HRESULT hr = Fire(sink, DISPID_BEFORENAVIGATE2, args, 7);
    ::VariantClear(&urlValue);
    return hr;
}

BrowserEventListener::BrowserEventListener(IDispatch* control, Handler onEvent)
    : m_onEvent(std::move(onEvent)) {
    IConnectionPointContainer* points = nullptr;
    if (!control ||
        FAILED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))))
        return;
    if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_point)) &&
        FAILED(m_point->Advise(this, &m_cookie)))
        m_cookie = 0;
    points->Release();
}

BrowserEventListener::~BrowserEventListener() {
    // A zero cookie means Advise failed or never ran, so there is nothing to unadvise.
    if (m_point && m_cookie) m_point->Unadvise(m_cookie);
    if (m_point) m_point->Release();
}

HRESULT BrowserEventListener::QueryInterface(REFIID iid, void** out) {
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_DWebBrowserEvents2) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    return S_OK;
}

HRESULT BrowserEventListener::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}

HRESULT BrowserEventListener::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) {
    if (m_onEvent) m_onEvent(id, params);
    return S_OK;
}

} // namespace testing_support
