// The window class of every browser control: a thin wrapper that reaches the
// WebBrowser control's automation members through its control site.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "framework/wnd.h"

class CWebBrowser2 : public fw::CWnd {
    FW_DECLARE_RUNTIME_CLASS(CWebBrowser2)

public:
    CWebBrowser2() = default;
    ~CWebBrowser2() override;

    // Creates a WebBrowser control without persisted state as child `id` of `parent`.
    // The class name and the create context are not used.
    virtual BOOL Create(const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect,
                        fw::CWnd* parent, UINT id, void* context = nullptr);

    // Loads url; the other arguments are the control's optional ones (empty VARIANTs
    // mean "absent"). Ignored when the wrapper is not bound to a control.
    void Navigate(const wchar_t* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                  VARIANT* headers);
    // Reloads the current page. Ignored when the wrapper is not bound to a control.
    void Refresh();
};
