// The WebBrowser control hosted from a dialog template: creation, placement,
// navigation against a loopback HTTP server, the event-sink table and teardown.
#include "browser_fixture.h"

#include "framework/occ_site.h"
#include "support/browser_events.h"
#include "support/http_server.h"

using namespace browser_test;
using testing_support::FireUrlEvent;
using testing_support::HttpServer;
using testing_support::PostDelayed;
using testing_support::PumpUntil;
using testing_support::UrlPassing;

namespace {

// Each wchar_t is truncated to a char, which keeps the text only for ASCII; the tests use it on
// all-ASCII URLs so gtest prints readable failure messages.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Top-level windows of this thread, to see that a failed dialog leaves none behind.
BOOL CALLBACK CountOne(HWND, LPARAM lp) {
    // The LPARAM carries a pointer to the caller's int, and returning TRUE keeps the enumeration
    // going so that every window gets counted.
    ++*reinterpret_cast<int*>(lp);
    return TRUE;
}

// EnumThreadWindows visits top-level windows only, not children. A count taken before and after a
// failing dialog matches only if no dialog window was left behind.
int CountThreadWindows() {
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CountOne, reinterpret_cast<LPARAM>(&count));
    return count;
}

using BrowserHost = BrowserFixture;

// requestsSoFar wraps Targets().size(), so the handler records how many requests had arrived at
// the moment BeforeNavigate2 fired. The expected value of 0 shows the event comes before the
// request.
TEST_F(BrowserHost, NavigateReachesTheServerWithTheExactUrlAfterBeforeNavigate2) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    HostDialog dlg;
    dlg.requestsSoFar = [&] { return server.Targets().size(); };
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    // The escaped space and the query make the request line show whether the browser changed the
    // URL; "%20" must reach the server unchanged.
    const std::string target = "/client?user=a%20b&n=42";
    NavigatePlain(dlg.m_browser, server.Url(std::wstring(target.begin(), target.end())));

    // Navigation is asynchronous. PumpUntil runs the message loop for up to 20000 ms, so the
    // checks below read state only after the request has landed.
    ASSERT_TRUE(PumpUntil([&] { return server.CountOf(target) > 0; }, 20000)) << "request never arrived";
    // front() is the first request line the server saw, and it must be this exact GET because no
    // earlier navigation was made.
    EXPECT_EQ(server.RequestLines().front(), "GET " + target + " HTTP/1.1");
    ASSERT_FALSE(dlg.events.empty());
    EXPECT_EQ(dlg.events.front().dispid, DISPID_BEFORENAVIGATE2);
    EXPECT_EQ(Narrow(dlg.events.front().url), Narrow(server.Url(L"/client?user=a%20b&n=42")));
    // cancelSeen is the value handed in before the handler wrote anything, so FALSE means the
    // control did not arrive already cancelled.
    EXPECT_EQ(dlg.events.front().cancelSeen, FALSE);
    EXPECT_EQ(dlg.requestsAtBeforeNavigate.front(), 0u) << "BeforeNavigate2 comes before the request";
}

// The default cancelMarker "cancel=1" makes the handler store TRUE for the first URL. Waiting for
// the second URL gives a positive signal that the server was reachable, so zero hits on the first
// URL mean the navigation was cancelled rather than that the network was down.
TEST_F(BrowserHost, CancelStoredByTheHandlerKeepsTheRequestOffTheNetwork) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    // The cancelled navigation goes first; the allowed one after it shows the network was reachable.
    NavigatePlain(dlg.m_browser, server.Url(L"/game?cancel=1"));
    NavigatePlain(dlg.m_browser, server.Url(L"/allowed"));
    ASSERT_TRUE(PumpUntil([&] { return server.CountOf("/allowed") > 0; }, 20000));
    EXPECT_EQ(server.CountOf("/game?cancel=1"), 0u);

    // Only BeforeNavigate2 entries are kept, in arrival order, so indices 0 and 1 match the two
    // Navigate calls whatever NavigateComplete2 entries came in between.
    std::vector<std::wstring> seen;
    for (const NavigateEvent& e : dlg.events)
        if (e.dispid == DISPID_BEFORENAVIGATE2) seen.push_back(e.url);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], server.Url(L"/game?cancel=1"));
    EXPECT_EQ(seen[1], server.Url(L"/allowed"));
}

// Clearing cancelMarker turns off the marker check, so only the StoreFalse policy applies. An
// explicit FALSE written back must not be read as a cancel.
TEST_F(BrowserHost, HandlerStoringFalseLetsTheNavigationThrough) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    HostDialog dlg;
    dlg.cancelMarker.clear();
    dlg.otherwise = CancelPolicy::StoreFalse;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    NavigatePlain(dlg.m_browser, server.Url(L"/through"));
    EXPECT_TRUE(PumpUntil([&] { return server.CountOf("/through") > 0; }, 20000));
}

// Wine's control has no document to reload, so its Refresh fails (the stand-in control
// tests show what the wrapper sends); the failure must leave the browser usable.
TEST_F(BrowserHost, RefreshThatTheControlRefusesLeavesTheBrowserWorking) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    NavigatePlain(dlg.m_browser, server.Url(L"/client"));
    // Waiting for exactly one hit means the Refresh below is made against a page that has loaded.
    ASSERT_TRUE(PumpUntil([&] { return server.CountOf("/client") == 1; }, 20000));
    // The result of Refresh is not checked; the test only claims that the next navigation still
    // reaches the server.
    dlg.m_browser.Refresh();
    NavigatePlain(dlg.m_browser, server.Url(L"/after"));
    EXPECT_TRUE(PumpUntil([&] { return server.CountOf("/after") == 1; }, 20000));
}

// The unbound wrapper has no window or site, so Navigate and Refresh have nothing to act on and
// must return without effect.
TEST_F(BrowserHost, UnboundWrapperIgnoresNavigateAndRefresh) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    CWebBrowser2 unbound;
    NavigatePlain(unbound, server.Url(L"/unbound"));
    unbound.Refresh();
    EXPECT_EQ(unbound.m_hWnd, nullptr);

    // A bound browser's request proves the server was listening all along.
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    NavigatePlain(dlg.m_browser, server.Url(L"/bound"));
    ASSERT_TRUE(PumpUntil([&] { return server.CountOf("/bound") > 0; }, 20000));
    // This zero is read only after /bound arrived, which proves the server was up when the unbound
    // calls were made.
    EXPECT_EQ(server.CountOf("/unbound"), 0u);
}

// The template places the browser hidden between two buttons. The test checks its id, parent,
// site, hidden style, pixel rectangle and position among its siblings.
TEST_F(BrowserHost, ControlIsChild1000HiddenAtTheTemplateRectangleInTemplateOrder) {
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    HWND browser = ::GetDlgItem(dlg.m_hWnd, static_cast<int>(kBrowserId));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(dlg.m_browser.m_hWnd, browser) << "DDX_Control binds the control's window";
    EXPECT_NE(dlg.m_browser.m_pCtrlSite, nullptr);
    EXPECT_EQ(::GetParent(browser), dlg.m_hWnd);
    EXPECT_FALSE(::GetWindowLongW(browser, GWL_STYLE) & WS_VISIBLE);

    // The rectangle is in dialog units, and MapDialogRect scales x by the dialog font's horizontal
    // base unit divided by 4. With a base unit of 8 pixels, the right edge 372 becomes 744.
    RECT expected{0, 17, 372, 282};
    ::MapDialogRect(dlg.m_hWnd, &expected);
    RECT actual{};
    ::GetWindowRect(browser, &actual);
    ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);

    // GW_CHILD followed by GW_HWNDNEXT walks the children in z-order. Getting 1001, 1000, 1002
    // shows the ActiveX item was created in its template slot and not appended at the end.
    std::vector<int> order;
    for (HWND h = ::GetWindow(dlg.m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        order.push_back(::GetDlgCtrlID(h));
    EXPECT_EQ(order, (std::vector<int>{1001, 1000, 1002}));
}

// MoveWindow takes x, y, width and height, so (30, 40, 300, 200) must give the client rectangle
// 30, 40, 330, 240.
TEST_F(BrowserHost, MovedControlLandsWhereTheWrapperSays) {
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    EXPECT_TRUE(dlg.m_browser.MoveWindow(30, 40, 300, 200));
    RECT r{};
    ::GetWindowRect(dlg.m_browser.m_hWnd, &r);
    ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{30, 40, 330, 240}));
}

TEST_F(BrowserHost, VisibleItemGivesAVisibleControlWithItsTabStop) {
    HostDialog dlg(kVisibleTemplate);
    ASSERT_TRUE(dlg.Create(kVisibleTemplate));
    // SW_SHOWNA shows the dialog without activating it. IsWindowVisible then needs the control and
    // all its ancestors visible, which is more than the WS_VISIBLE bit checked above.
    dlg.ShowWindow(SW_SHOWNA);
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(dlg.m_browser.m_hWnd, GWL_STYLE));
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_TRUE(::IsWindowVisible(dlg.m_browser.m_hWnd));
}

// The site outlives nothing: once the dialog is gone, the reference a test took is the last one.
TEST_F(BrowserHost, ModalDialogTakesItsControlAndSiteDownWithIt) {
    // DoModal blocks in its own message loop, so the work runs from a callback posted 50 ms later
    // inside that loop. The callback's ExternalAddRef keeps the site alive after teardown so its
    // final count can be read.
    HostDialog dlg;
    HWND browser = nullptr;
    fw::COleControlSite* site = nullptr;
    PostDelayed(50, [&] {
        browser = dlg.m_browser.m_hWnd;
        site = dlg.m_browser.m_pCtrlSite;
        if (site) site->ExternalAddRef();
        dlg.EndDialog(IDOK);
    });
    // DoModal returns the value passed to EndDialog once its loop exits and the dialog has been
    // destroyed.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(::IsWindow(browser));
    EXPECT_EQ(dlg.m_browser.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_browser.m_pCtrlSite, nullptr) << "the wrapper forgets the destroyed site";
    EXPECT_EQ(dlg.m_pCtrlCont, nullptr);
    // A count of 0 here means the test held the last reference.
    EXPECT_EQ(site->ExternalRelease(), 0u) << "the control and the container let go of the site";
    // The wrapper left over ignores calls.
    dlg.m_browser.Refresh();
}

// Each iteration takes its own reference on the site, and SCOPED_TRACE tags failures with the
// ordinal 0, 1 or 2. ExternalRelease returning 0 at the end shows every other holder let go,
// whatever the teardown order.
TEST_F(BrowserHost, ModelessDialogTearsDownInEveryOrder) {
    enum class How { DestroyWindow, DeleteObject, DestroyControlFirst };
    for (How how : {How::DestroyWindow, How::DeleteObject, How::DestroyControlFirst}) {
        SCOPED_TRACE(static_cast<int>(how));
        auto dlg = std::make_unique<HostDialog>();
        ASSERT_TRUE(dlg->Create(kHostTemplate));
        HWND dialog = dlg->m_hWnd;
        HWND browser = dlg->m_browser.m_hWnd;
        fw::COleControlSite* site = dlg->m_browser.m_pCtrlSite;
        ASSERT_NE(site, nullptr);
        site->ExternalAddRef();
        // The dialog window goes while the C++ object still lives, and the wrapper must drop its
        // site pointer at that moment.
        if (how == How::DestroyWindow) {
            EXPECT_TRUE(dlg->DestroyWindow());
            EXPECT_EQ(dlg->m_browser.m_pCtrlSite, nullptr);
        }
        // Destroying only the browser's window must also remove it from the dialog's children,
        // checked by looking it up by id.
        if (how == How::DestroyControlFirst) {
            EXPECT_TRUE(dlg->m_browser.DestroyWindow());
            EXPECT_FALSE(::IsWindow(browser));
            EXPECT_EQ(::GetDlgItem(dialog, static_cast<int>(kBrowserId)), nullptr);
        }
        // Deleting runs the member wrapper's destructor before the dialog's window goes.
        dlg.reset();
        EXPECT_FALSE(::IsWindow(dialog));
        EXPECT_FALSE(::IsWindow(browser));
        EXPECT_EQ(site->ExternalRelease(), 0u);
    }
}

// The broken template's ActiveX item cannot be created. Both the modal and the modeless path must
// fail without leaving a window, a container or any top-level window of this thread behind.
TEST_F(BrowserHost, ControlThatCannotBeCreatedFailsTheDialogCleanly) {
    const int before = CountThreadWindows();
    {
        HostDialog modal(kBrokenTemplate);
        EXPECT_EQ(modal.DoModal(), -1);
        EXPECT_EQ(modal.m_hWnd, nullptr);
    }
    {
        HostDialog modeless(kBrokenTemplate);
        EXPECT_FALSE(modeless.Create(kBrokenTemplate));
        EXPECT_EQ(modeless.m_hWnd, nullptr);
        EXPECT_EQ(modeless.m_pCtrlCont, nullptr);
    }
    EXPECT_EQ(CountThreadWindows(), before);
}

// The extra control is created from code with id 1005. Without WS_VISIBLE it stays hidden, and it
// must still send requests.
TEST_F(BrowserHost, CreateMakesABrowserFromCodeWithoutSavedState) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    HostDialog dlg(kVisibleTemplate);
    ASSERT_TRUE(dlg.Create(kVisibleTemplate));
    CWebBrowser2 extra;
    const RECT rect{10, 20, 110, 90};
    ASSERT_TRUE(extra.Create(L"ignored", L"", WS_CHILD, rect, &dlg, 1005));
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, 1005), extra.m_hWnd);
    EXPECT_FALSE(::IsWindowVisible(extra.m_hWnd));
    NavigatePlain(extra, server.Url(L"/from-code"));
    EXPECT_TRUE(PumpUntil([&] { return server.CountOf("/from-code") > 0; }, 20000));
}

// ---------------------------------------------------------------------------------------------
// The event sink as the control calls it: arguments right to left, by reference.

struct SinkCall {
    // controlPasses is the VARIANT_BOOL the control sends in by reference.
    VARIANT_BOOL controlPasses;
    CancelPolicy policy;
    const wchar_t* url;
    // expectWrittenBack is what that VARIANT_BOOL must hold after the sink has converted the
    // handler's BOOL back.
    VARIANT_BOOL expectWrittenBack;
    // handlerSees is the BOOL the handler received after conversion from the VARIANT_BOOL.
    BOOL handlerSees;
};

using EventSink = BrowserFixture;

// Row 1: FALSE comes in, the URL contains cancel=1, the handler stores TRUE and VARIANT_TRUE goes
// back. Row 4: TRUE comes in, the handler sees TRUE, StoreFalse writes FALSE and VARIANT_FALSE
// goes back. Row 3 shows that a value left alone survives the round trip.
TEST_F(EventSink, BeforeNavigate2CancelIsConvertedBothWays) {
    const SinkCall cases[] = {
        {VARIANT_FALSE, CancelPolicy::LeaveAlone, L"http://h/cancel=1", VARIANT_TRUE, FALSE},
        {VARIANT_FALSE, CancelPolicy::LeaveAlone, L"http://h/page", VARIANT_FALSE, FALSE},
        {VARIANT_TRUE, CancelPolicy::LeaveAlone, L"http://h/page", VARIANT_TRUE, TRUE},
        {VARIANT_TRUE, CancelPolicy::StoreFalse, L"http://h/page", VARIANT_FALSE, TRUE},
        {VARIANT_FALSE, CancelPolicy::StoreTrue, L"http://h/page", VARIANT_TRUE, FALSE},
    };
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    ASSERT_NE(dlg.m_browser.m_pCtrlSite, nullptr);
    // GetEventSink returns the IDispatch the control fires events through, so the calls below take
    // the same dispatch path as real events.
    IDispatch* sink = dlg.m_browser.m_pCtrlSite->GetEventSink();
    for (const SinkCall& c : cases) {
        SCOPED_TRACE(testing::Message() << "url " << Narrow(c.url) << " passes " << c.controlPasses);
        // Clearing before each case makes index 0 this case's single call.
        dlg.events.clear();
        dlg.otherwise = c.policy;
        VARIANT_BOOL cancel = c.controlPasses;
        EXPECT_EQ(testing_support::FireBeforeNavigate2(sink, c.url, nullptr, &cancel), S_OK);
        EXPECT_EQ(cancel, c.expectWrittenBack);
        ASSERT_EQ(dlg.events.size(), 1u);
        EXPECT_EQ(dlg.events[0].url, c.url);
        EXPECT_EQ(dlg.events[0].cancelSeen, c.handlerSees);
    }
}

TEST_F(EventSink, ArgumentsByValueAndMissingArguments) {
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    IDispatch* sink = dlg.m_browser.m_pCtrlSite->GetEventSink();

    // NavigateComplete2 with the URL by value.
    const wchar_t* done = L"http://h/done";
    // ByValue passes the URL as a plain VT_BSTR, not by reference, and the handler must still read
    // it.
    EXPECT_EQ(FireUrlEvent(sink, DISPID_NAVIGATECOMPLETE2, done, UrlPassing::ByValue), S_OK);
    ASSERT_EQ(dlg.events.size(), 1u);
    EXPECT_EQ(dlg.events[0].dispid, DISPID_NAVIGATECOMPLETE2);
    EXPECT_EQ(dlg.events[0].url, L"http://h/done");

    // Too few arguments never reach the handler.
    EXPECT_EQ(FireUrlEvent(sink, DISPID_BEFORENAVIGATE2, done, UrlPassing::ByValue, nullptr, 1),
              DISP_E_BADPARAMCOUNT);
    // An event the table does not list is accepted and ignored.
    EXPECT_EQ(FireUrlEvent(sink, DISPID_DOCUMENTCOMPLETE, done), S_OK);
    // The count staying at 1 shows that neither the rejected BeforeNavigate2 nor the unlisted
    // DocumentComplete reached a handler.
    EXPECT_EQ(dlg.events.size(), 1u);
}

// A derived window adds a handler and keeps its base's.
class DerivedHost : public HostDialog {
    FW_DECLARE_EVENTSINK_MAP()

public:
    // Counts the DocumentComplete events dispatched through the derived table's own entry.
    int documentsCompleted = 0;

private:
    void OnDocumentComplete(IDispatch*, VARIANT*) { ++documentsCompleted; }
};

// The table names HostDialog as its base, so events with no entry here fall through to the base
// table's two handlers.
FW_EVENTSINK_MAP(DerivedHost, HostDialog) = {
    fw::sink::Event<kBrowserId, DISPID_DOCUMENTCOMPLETE, &DerivedHost::OnDocumentComplete>(),
};

TEST_F(EventSink, DerivedTablesChainToTheirBase) {
    DerivedHost dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    IDispatch* sink = dlg.m_browser.m_pCtrlSite->GetEventSink();
    EXPECT_EQ(FireUrlEvent(sink, DISPID_DOCUMENTCOMPLETE, L"http://h/"), S_OK);
    EXPECT_EQ(FireUrlEvent(sink, DISPID_NAVIGATECOMPLETE2, L"http://h/"), S_OK);
    EXPECT_EQ(dlg.documentsCompleted, 1);
    ASSERT_EQ(dlg.events.size(), 1u) << "the base's NavigateComplete2 handler still runs";
    EXPECT_EQ(dlg.events[0].dispid, DISPID_NAVIGATECOMPLETE2);
    // Events of another control id are not this table's.
    VARIANT args[2];
    ::VariantInit(&args[0]);
    ::VariantInit(&args[1]);
    // Two empty VARIANTs, the count NavigateComplete2 takes, and no named arguments, so the
    // control id is the only thing that keeps the event from matching.
    DISPPARAMS params{args, nullptr, 2, 0};
    EXPECT_FALSE(fw::DispatchEvent(dlg, kBrowserId + 1, DISPID_NAVIGATECOMPLETE2, &params, nullptr));
}

} // namespace
