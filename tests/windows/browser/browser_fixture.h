// What the browser tests share: the application object, OLE on the test thread, the
// launcher's control-container manager holding an external object, and a page
// window that hosts a browser the way the launcher's windows do.
#pragma once

#include <gtest/gtest.h>

#include <exdispid.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/custom_occ_manager.h"
#include "browser/imp_idispatch.h"
#include "browser/web_browser2.h"
#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/event_sink.h"
#include "support/pump.h"

namespace browser_test {

constexpr UINT kHostTemplate = 9101;    // button, hidden browser 1000 with saved state, button
constexpr UINT kVisibleTemplate = 9102; // visible browser without saved state
constexpr UINT kBrokenTemplate = 9103;  // an ActiveX item whose class is not registered
constexpr UINT kBrowserId = 1000;

struct BrowserFixture : ::testing::Test {
    void SetUp() override {
        testing_support::ArmWatchdog(60000);
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        manager.SetExternal(&external);
        fw::AfxEnableControlContainer(&manager);
    }
    void TearDown() override {
        fw::AfxEnableControlContainer(nullptr);
        ::OleUninitialize();
    }

    fw::CWinApp app;
    CImpIDispatch external;
    CCustomOccManager manager;
};

// What a BeforeNavigate2 handler should do with the cancel flag.
enum class CancelPolicy { LeaveAlone, StoreTrue, StoreFalse };

struct NavigateEvent {
    DISPID dispid;
    std::wstring url;
    BOOL cancelSeen; // the BOOL the handler was handed
};

// A page window: binds item 1000 to m_browser and records the browser's events.
class HostDialog : public fw::CDialogEx {
    FW_DECLARE_EVENTSINK_MAP()

public:
    explicit HostDialog(UINT templateId = kHostTemplate) : fw::CDialogEx(templateId) {}

    // Navigations whose URL contains this text are cancelled by storing TRUE.
    std::wstring cancelMarker = L"cancel=1";
    CancelPolicy otherwise = CancelPolicy::LeaveAlone;
    std::vector<NavigateEvent> events;
    // How many requests the server had seen when each BeforeNavigate2 arrived.
    std::function<std::size_t()> requestsSoFar;
    std::vector<std::size_t> requestsAtBeforeNavigate;

    CWebBrowser2 m_browser;

protected:
    void DoDataExchange(fw::CDataExchange* dx) override { fw::DDX_Control(dx, kBrowserId, m_browser); }

    void OnBeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL* cancel) {
        const std::wstring text = url && url->vt == VT_BSTR && url->bstrVal ? url->bstrVal : L"";
        events.push_back({DISPID_BEFORENAVIGATE2, text, *cancel});
        if (requestsSoFar) requestsAtBeforeNavigate.push_back(requestsSoFar());
        if (!cancelMarker.empty() && text.find(cancelMarker) != std::wstring::npos)
            *cancel = TRUE;
        else if (otherwise == CancelPolicy::StoreTrue)
            *cancel = TRUE;
        else if (otherwise == CancelPolicy::StoreFalse)
            *cancel = FALSE;
    }
    void OnNavigateComplete2(IDispatch*, VARIANT* url) {
        events.push_back({DISPID_NAVIGATECOMPLETE2, url && url->vt == VT_BSTR ? url->bstrVal : L"", FALSE});
    }
};

// Navigate with the four optional arguments empty, as the launcher's windows call it.
inline void NavigatePlain(CWebBrowser2& browser, const std::wstring& url) {
    VARIANT empty;
    ::VariantInit(&empty);
    browser.Navigate(url.c_str(), &empty, &empty, &empty, &empty);
    ::VariantClear(&empty);
}

} // namespace browser_test
