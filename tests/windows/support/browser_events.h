// Browser events fired at a control site's event sink as the WebBrowser control fires
// them (arguments in reverse order), for the events Wine's control never fires and for
// frames other than the top document.
#pragma once

#include <windows.h>
#include <oaidl.h>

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

} // namespace testing_support
