// What the wrapper and the container hand a control, seen from a stand-in control
// that records it: automation calls with their arguments, keyboard accelerators and
// the teardown sequence.
#include "browser_fixture.h"

#include <optional>
#include <stdexcept>

#include "framework/occ_site.h"
#include "framework/occ_template.h"

#include "fake_control.h"

using namespace browser_test;

namespace {

constexpr UINT kFakeTemplate = 9104;      // no saved state
constexpr UINT kFakeStateTemplate = 9105; // the 160 bytes of saved state of the page window

struct StandIn : BrowserFixture {
    void SetUp() override {
        BrowserFixture::SetUp();
        // The log is process-wide and shared by every fake, so it is reset to its defaults: Invoke
        // answers S_OK and VK_F5 is the key the fake consumes.
        FakeLog() = FakeControlLog{};
        // Registered in the apartment the fixture has just entered.
        fakeClass.emplace();
        ASSERT_TRUE(fakeClass->registered());
    }
    void TearDown() override {
        // The class object is revoked before the fixture leaves the apartment it was registered
        // in.
        fakeClass.reset();
        BrowserFixture::TearDown();
    }
    // std::optional delays registration until the fixture's SetUp has run and ends it before
    // TearDown.
    std::optional<FakeControlClass> fakeClass;
};

TEST_F(StandIn, NavigatePassesTheUrlAsABstrAndTheFourVariantsByReference) {
    HostDialog dlg(kFakeTemplate);
    ASSERT_TRUE(dlg.Create(kFakeTemplate));
    ASSERT_NE(dlg.m_browser.m_pCtrlSite, nullptr);
    VARIANT flags, frame, post, headers;
    for (VARIANT* v : {&flags, &frame, &post, &headers})
        ::VariantInit(v);
    dlg.m_browser.Navigate(L"http://h/client?a=1", &flags, &frame, &post, &headers);

    ASSERT_EQ(FakeLog().invokes.size(), 1u);
    const RecordedInvoke& call = FakeLog().invokes[0];
    EXPECT_EQ(call.dispid, 104);
    EXPECT_EQ(call.flags, DISPATCH_METHOD);
    EXPECT_FALSE(call.resultRequested);
    const VARTYPE byref = VT_BYREF | VT_VARIANT;
    // rgvarg runs last argument first, so the four by-reference variants come before the URL,
    // which is the left-most argument.
    EXPECT_EQ(call.types, (std::vector<VARTYPE>{byref, byref, byref, byref, VT_BSTR}));
    // The fake sees the caller's own VARIANT addresses in reverse order (headers first, flags
    // last), so Navigate passes them through rather than copying them.
    EXPECT_EQ(call.byrefVariants, (std::vector<VARIANT*>{&headers, &post, &frame, &flags}));
    EXPECT_EQ(call.firstBstr, L"http://h/client?a=1");
}

// The saved state of the template's dialog-initialisation data, as the resource holds it.
std::vector<BYTE> SavedState(UINT templateId) {
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC res =
        ::FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(fw::occ::RT_DLGINIT_TYPE));
    if (!res) return {};
    // Only the first record's data is returned; a missing resource or a template with no records
    // gives an empty vector.
    const auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(module, res)));
    const auto records = fw::occ::ParseDlgInit(bytes, ::SizeofResource(module, res));
    return records.empty() ? std::vector<BYTE>{} : records[0].data;
}

TEST_F(StandIn, SavedStateOfTheTemplateReachesTheControl) {
    const std::vector<BYTE> state = SavedState(kFakeStateTemplate);
    ASSERT_EQ(state.size(), 160u);
    // Each template is paired with the persistence call the fake should receive and the bytes it
    // should read: Load with the 160 saved bytes, or InitNew with nothing.
    const struct {
        UINT templateId;
        const char* call;
        std::vector<BYTE> bytes;
    } cases[] = {
        {kFakeStateTemplate, "Load", state},
        {kFakeTemplate, "InitNew", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The shared log keeps entries from the previous case, so both persistence fields are
        // cleared each time round.
        FakeLog().persistCalls.clear();
        FakeLog().loadedBytes.clear();
        HostDialog dlg(c.templateId);
        ASSERT_TRUE(dlg.Create(c.templateId));
        EXPECT_EQ(FakeLog().persistCalls, (std::vector<std::string>{c.call}));
        EXPECT_EQ(FakeLog().loadedBytes, c.bytes);
        dlg.DestroyWindow();
    }
}

// A handler that throws: the control that fired the event gets an error, not the exception.
class ThrowingHost : public HostDialog {
    FW_DECLARE_EVENTSINK_MAP()
public:
    using HostDialog::HostDialog;
    int calls = 0;

private:
    // The handler counts its call before throwing, so the test can show that it ran and that the
    // exception still never reached the caller.
    void OnDocumentComplete(IDispatch*, VARIANT*) {
        ++calls;
        throw std::runtime_error("handler failed");
    }
};

// Fires OnDocumentComplete when the control with id kBrowserId raises DISPID_DOCUMENTCOMPLETE.
FW_EVENTSINK_MAP(ThrowingHost, HostDialog) = {
    fw::sink::Event<kBrowserId, DISPID_DOCUMENTCOMPLETE, &ThrowingHost::OnDocumentComplete>(),
};

TEST_F(StandIn, ThrowingEventHandlerAnswersDispException) {
    ThrowingHost dlg(kFakeTemplate);
    ASSERT_TRUE(dlg.Create(kFakeTemplate));
    // The event is sent straight into the site's sink, as the control would fire it, so no real
    // navigation is needed.
    IDispatch* sink = dlg.m_browser.m_pCtrlSite->GetEventSink();
    VARIANT args[2];
    ::VariantInit(&args[0]);
    ::VariantInit(&args[1]);
    // Arguments are stored in reverse: args[0] is the last parameter (the URL) and args[1] the
    // first (the null IDispatch), matching the handler's (IDispatch*, VARIANT*) order.
    args[0].vt = VT_BSTR;
    args[0].bstrVal = ::SysAllocString(L"http://h/");
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = nullptr;
    // The fields are positional: rgvarg, no named-argument ids, two arguments, zero named ones.
    DISPPARAMS params{args, nullptr, 2, 0};
    HRESULT hr = S_OK;
    EXPECT_NO_THROW(
        hr = sink->Invoke(
            DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(dlg.calls, 1);
    ::VariantClear(&args[0]);
    dlg.DestroyWindow();
}

TEST_F(StandIn, RefreshIsAMethodCallWithoutArguments) {
    HostDialog dlg(kFakeTemplate);
    ASSERT_TRUE(dlg.Create(kFakeTemplate));
    dlg.m_browser.Refresh();
    ASSERT_EQ(FakeLog().invokes.size(), 1u);
    EXPECT_EQ(FakeLog().invokes[0].dispid, -550); // DISPID_REFRESH
    EXPECT_EQ(FakeLog().invokes[0].flags, DISPATCH_METHOD);
    EXPECT_TRUE(FakeLog().invokes[0].types.empty());
}

TEST_F(StandIn, OtherTypeCodesAndAResultAreMarshalled) {
    HostDialog dlg(kFakeTemplate);
    ASSERT_TRUE(dlg.Create(kFakeTemplate));
    // The type list ends at the zero byte. The fake records the three types in reverse and answers
    // 77 for the requested VT_I4 result.
    const BYTE types[] = {0x03 /*VTS_I4*/, 0x0B /*VTS_BOOL*/, 0x09 /*VTS_DISPATCH*/, 0};
    LONG result = 0;
    dlg.m_browser.InvokeHelper(
        7, DISPATCH_PROPERTYGET, VT_I4, &result, types, LONG{5}, TRUE, static_cast<IDispatch*>(nullptr));
    ASSERT_EQ(FakeLog().invokes.size(), 1u);
    EXPECT_EQ(FakeLog().invokes[0].types, (std::vector<VARTYPE>{VT_DISPATCH, VT_BOOL, VT_I4}));
    EXPECT_TRUE(FakeLog().invokes[0].resultRequested);
    EXPECT_EQ(result, 77);
}

TEST_F(StandIn, FailedCallIsDroppedSilently) {
    HostDialog dlg(kFakeTemplate);
    ASSERT_TRUE(dlg.Create(kFakeTemplate));
    // Every later Invoke on the fake now fails. All three calls still reach it, none throws, and
    // the failed property get leaves result at its old value.
    FakeLog().invokeResult = DISP_E_EXCEPTION;
    LONG result = -3;
    const BYTE types[] = {0};
    dlg.m_browser.InvokeHelper(7, DISPATCH_PROPERTYGET, VT_I4, &result, types);
    NavigatePlain(dlg.m_browser, L"http://h/");
    dlg.m_browser.Refresh();
    EXPECT_EQ(FakeLog().invokes.size(), 3u);
    EXPECT_EQ(result, -3) << "a failed call stores no result";
}

TEST_F(StandIn, MovingTheWrapperTellsTheControlItsNewPlace) {
    HostDialog dlg(kFakeTemplate);
    ASSERT_TRUE(dlg.Create(kFakeTemplate));
    FakeLog().objectRects.clear();
    // Position 5,6 with size 50x60 becomes the rectangle 5,6 to 55,66, because right = 5 + 50 and
    // bottom = 6 + 60.
    EXPECT_TRUE(dlg.m_browser.MoveWindow(5, 6, 50, 60));
    ASSERT_EQ(FakeLog().objectRects.size(), 1u);
    const RECT& r = FakeLog().objectRects[0];
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{5, 6, 55, 66}));
}

// The inner block ends the dialog's life, so the calls logged after it come from destruction
// alone.
TEST_F(StandIn, TeardownDeactivatesClosesAndReleasesTheControl) {
    {
        HostDialog dlg(kFakeTemplate);
        ASSERT_TRUE(dlg.Create(kFakeTemplate));
        EXPECT_EQ(FakeLog().liveObjects, 1);
        // Creation hands the control its client site and then activates it, in that order; the log
        // is cleared so only teardown calls are left.
        EXPECT_EQ(FakeLog().calls, (std::vector<std::string>{"SetClientSite", "DoVerb"}));
        FakeLog().calls.clear();
    }
    EXPECT_EQ(FakeLog().calls,
              (std::vector<std::string>{"InPlaceDeactivate", "Close", "SetClientSite(null)"}));
    EXPECT_EQ(FakeLog().liveObjects, 0) << "every reference to the control was released";
}

TEST_F(StandIn, KeysGoToTheControlFirstAndOnToTheDialogWhenItDeclines) {
    HostDialog dlg(kFakeTemplate);
    // The keys are posted 50 ms later, once DoModal's loop is running, so they travel the modal
    // message path.
    testing_support::PostDelayed(50, [&] {
        HWND control = dlg.m_browser.m_hWnd;
        ::PostMessageW(control, WM_KEYDOWN, VK_F5, 1);     // the control takes it
        ::PostMessageW(control, WM_KEYDOWN, VK_ESCAPE, 1); // declined: the dialog manager cancels
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Both keys were offered to the control's TranslateAccelerator in order. F5 matched the fake's
    // consumed key; Escape did not, so the dialog handled it and ended with IDCANCEL.
    EXPECT_EQ(FakeLog().acceleratorKeys, (std::vector<WPARAM>{VK_F5, VK_ESCAPE}));
}

} // namespace
