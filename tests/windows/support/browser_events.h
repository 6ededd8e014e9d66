// Browser events fired at a control site's event sink as the WebBrowser control fires
// them (arguments in reverse order), for the events Wine's control never fires and for
// frames other than the top document.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <functional>

namespace testing_support {

enum class UrlPassing { ByReference, ByValue };

// NavigateComplete2 or DocumentComplete: (frame, URL). The control passes the URL by
// reference; count below 2 makes a call with arguments missing.
HRESULT FireUrlEvent(IDispatch* sink, DISPID dispid, const wchar_t* url,
                     UrlPassing passing = UrlPassing::ByReference, IDispatch* frame = nullptr,
                     UINT count = 2);

// BeforeNavigate2: (frame, URL, flags, target frame, post data, headers, cancel), all but
// the frame by reference. *cancel goes in as the control's flag and comes back as the
// handlers left it.
HRESULT FireBeforeNavigate2(IDispatch* sink, const wchar_t* url, IDispatch* frame, VARIANT_BOOL* cancel);

// A second sink on a WebBrowser control's DWebBrowserEvents2, advised after the window's
// own: the control calls the sinks in the order they were advised, so each event reaches
// onEvent after the window's handler has run. Lives on the test's stack.
class BrowserEventListener final : public IDispatch {
public:
    using Handler = std::function<void(DISPID, DISPPARAMS*)>;
    BrowserEventListener(IDispatch* control, Handler onEvent);
    ~BrowserEventListener();
    BrowserEventListener(const BrowserEventListener&) = delete;
    BrowserEventListener& operator=(const BrowserEventListener&) = delete;

    bool advised() const { return m_cookie != 0; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

private:
    Handler m_onEvent;
    IConnectionPoint* m_point = nullptr;
    DWORD m_cookie = 0;
};

} // namespace testing_support
