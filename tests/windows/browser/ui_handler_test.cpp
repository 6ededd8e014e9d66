// The host UI handler as the browser control reaches it: through its client site.
#include "browser_fixture.h"

#include <mshtmhst.h>

#include "framework/handles.h"
#include "browser/custom_control_site.h"
#include "framework/occ_site.h"

using namespace browser_test;
using fw::ComPtr;

namespace {

// Each test gets a dialog hosting the real browser control, plus the control's client site and the
// UI handler reached through that site, the same path the control itself takes.
struct UiHandler : BrowserFixture {
    void SetUp() override {
        BrowserFixture::SetUp();
        ASSERT_TRUE(dlg.Create(kHostTemplate));
        ASSERT_NE(dlg.m_browser.m_pCtrlSite, nullptr);
        IOleObject* control = dlg.m_browser.m_pCtrlSite->GetOleObject();
        ASSERT_NE(control, nullptr);
        // The site comes from the control rather than from the framework, so the handler below is
        // the one the control would find.
        ASSERT_EQ(control->GetClientSite(clientSite.put()), S_OK);
        ASSERT_TRUE(clientSite);
        ASSERT_EQ(clientSite->QueryInterface(IID_IDocHostUIHandler, handler.put_void()), S_OK);
        ASSERT_TRUE(handler);
    }
    void TearDown() override {
        // The fixture's references to the site and handler are dropped before the dialog is
        // destroyed, so the test holds no extra references while the control site is torn down.
        handler.reset();
        clientSite.reset();
        dlg.DestroyWindow();
        BrowserFixture::TearDown();
    }

    HostDialog dlg;
    ComPtr<IOleClientSite> clientSite;
    ComPtr<IDocHostUIHandler> handler;
};

// Every field is set to a marked value first, so the test can tell which fields GetHostInfo writes
// and which it leaves alone.
TEST_F(UiHandler, HostInfoAsksForNoBorderAndNoScrollBarsAndLeavesTheRestAlone) {
    DOCHOSTUIINFO info{};
    info.cbSize = 12345;
    info.dwFlags = 0xFFFF0000;
    info.dwDoubleClick = 7;
    auto* css = reinterpret_cast<OLECHAR*>(0x1000);
    auto* ns = reinterpret_cast<OLECHAR*>(0x2000);
    info.pchHostCss = css;
    info.pchHostNS = ns;
    EXPECT_EQ(handler->GetHostInfo(&info), S_OK);
    // The incoming 0xFFFF0000 is gone, so dwFlags is replaced, not OR-ed with the caller's bits.
    EXPECT_EQ(info.dwFlags, 0xCu);
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO));
    EXPECT_EQ(info.dwDoubleClick, static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT));
    // The size and both string pointers come back unchanged; the pointers are only compared, never
    // read.
    EXPECT_EQ(info.cbSize, 12345u);
    EXPECT_EQ(info.pchHostCss, css);
    EXPECT_EQ(info.pchHostNS, ns);
}

TEST_F(UiHandler, EverySlotAnswersAsTheHostDecides) {
    POINT pt{1, 2};
    MSG msg{};
    RECT border{};
    struct Slot {
        const char* name;
        HRESULT got;
        HRESULT expected;
    };
    // Each call is made as the array is built, and each result is paired with its name so a
    // failure message says which slot went wrong.
    const Slot slots[] = {
        {"ShowContextMenu", handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &pt, nullptr, nullptr), S_OK},
        {"ShowUI", handler->ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_OK},
        {"HideUI", handler->HideUI(), S_OK},
        {"UpdateUI", handler->UpdateUI(), S_OK},
        {"EnableModeless", handler->EnableModeless(TRUE), E_NOTIMPL},
        {"OnDocWindowActivate", handler->OnDocWindowActivate(TRUE), E_NOTIMPL},
        {"OnFrameWindowActivate", handler->OnFrameWindowActivate(TRUE), E_NOTIMPL},
        {"ResizeBorder", handler->ResizeBorder(&border, nullptr, TRUE), E_NOTIMPL},
        {"TranslateAccelerator", handler->TranslateAccelerator(&msg, nullptr, 0), S_FALSE},
    };
    for (const Slot& s : slots)
        EXPECT_EQ(s.got, s.expected) << s.name;
}

TEST_F(UiHandler, SlotsWithOutPointersStoreNothing) {
    // The sentinel is never dereferenced; each out-pointer is preloaded with it, so a call that
    // writes nothing leaves it unchanged.
    auto* sentinel = reinterpret_cast<void*>(0x5A5A);
    LPOLESTR key = static_cast<LPOLESTR>(sentinel);
    EXPECT_EQ(handler->GetOptionKeyPath(&key, 0), E_NOTIMPL);
    EXPECT_EQ(key, sentinel);
    IDropTarget* drop = static_cast<IDropTarget*>(sentinel);
    EXPECT_EQ(handler->GetDropTarget(nullptr, &drop), E_NOTIMPL);
    EXPECT_EQ(drop, sentinel);
    wchar_t in[] = L"http://h/";
    LPWSTR out = static_cast<LPWSTR>(sentinel);
    EXPECT_EQ(handler->TranslateUrl(0, in, &out), E_NOTIMPL);
    EXPECT_EQ(out, sentinel);
    IDataObject* data = static_cast<IDataObject*>(sentinel);
    EXPECT_EQ(handler->FilterDataObject(nullptr, &data), E_NOTIMPL);
    EXPECT_EQ(data, sentinel);
}

TEST_F(UiHandler, GetExternalHandsOutTheApplicationsObjectWithOneMoreReference) {
    // external is the fixture's application object; reading m_cRef before and after shows that
    // GetExternal adds exactly one reference and that one Release undoes it.
    const LONG before = external.m_cRef;
    IDispatch* got = nullptr;
    EXPECT_EQ(handler->GetExternal(&got), S_OK);
    EXPECT_EQ(got, static_cast<IDispatch*>(&external));
    EXPECT_EQ(external.m_cRef, before + 1);
    // What script would read through it.
    LPOLESTR name = const_cast<LPOLESTR>(L"ishldl");
    DISPID id = 0;
    // The name is looked up and read as a property, the way page script reaches the object through
    // window.external.
    ASSERT_EQ(got->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    VARIANT value;
    ::VariantInit(&value);
    DISPPARAMS none{};
    EXPECT_EQ(
        got->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr),
        S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_STREQ(value.bstrVal, L"Xzzjpc");
    ::VariantClear(&value);
    got->Release();
    EXPECT_EQ(external.m_cRef, before);
}

// Both interfaces must lead to one COM object: the same IUnknown pointer and a single shared
// reference count.
TEST_F(UiHandler, SharesTheSitesIdentityAndReferenceCount) {
    ComPtr<IUnknown> fromHandler, fromSite;
    ASSERT_EQ(handler->QueryInterface(IID_IUnknown, fromHandler.put_void()), S_OK);
    ASSERT_EQ(clientSite->QueryInterface(IID_IUnknown, fromSite.put_void()), S_OK);
    EXPECT_EQ(fromHandler.get(), fromSite.get());
    ComPtr<IOleInPlaceSite> inPlace;
    EXPECT_EQ(handler->QueryInterface(IID_IOleInPlaceSite, inPlace.put_void()), S_OK)
        << "the handler answers every interface the site offers";

    const ULONG afterHandlerAddRef = handler->AddRef();
    const ULONG afterSiteAddRef = clientSite->AddRef();
    // Worked example: if the handler's AddRef returns 5, the site's returns 6, the handler's
    // Release returns 5 and the site's returns 4. Separate counts would give equal values instead.
    EXPECT_EQ(afterSiteAddRef, afterHandlerAddRef + 1);
    EXPECT_EQ(handler->Release(), afterSiteAddRef - 1);
    EXPECT_EQ(clientSite->Release(), afterHandlerAddRef - 1);
}

// A launcher site that notes which interfaces the control asks it for.
class NotingSite : public CCustomControlSite {
public:
    using CCustomControlSite::CCustomControlSite;
    // This is a function-local static, so every NotingSite shares one list and it outlives each
    // test; the test clears it before creating the dialog.
    static std::vector<IID>& Asked() {
        static std::vector<IID> asked;
        return asked;
    }

protected:
    // Every requested IID is recorded before the call is forwarded unchanged, so the site answers
    // exactly as the launcher's site does.
    void* FindInterface(REFIID riid) override {
        Asked().push_back(riid);
        return CCustomControlSite::FindInterface(riid);
    }
};

class NotingManager : public CCustomOccManager {
public:
    // Every site the container asks for becomes a NotingSite, so each interface request the
    // control makes passes through FindInterface.
    fw::COleControlSite* CreateSite(fw::COleControlContainer* container) override {
        return new NotingSite(container, *this);
    }
};

TEST_F(BrowserFixture, TheRealControlAsksItsSiteForTheUiHandler) {
    NotingManager noting;
    // The noting manager is installed before the dialog is created, so the control's sites are
    // built by it.
    fw::AfxEnableControlContainer(&noting);
    NotingSite::Asked().clear();
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    bool asked = false;
    for (const IID& iid : NotingSite::Asked())
        asked = asked || iid == IID_IDocHostUIHandler;
    EXPECT_TRUE(asked);
    dlg.DestroyWindow();
}

// Without the launcher's manager the framework's plain site has no UI handler.
TEST_F(BrowserFixture, PlainSiteWithoutTheManagerHasNoUiHandler) {
    // With no manager the framework falls back to its plain site, which must refuse the UI handler
    // interface.
    fw::AfxEnableControlContainer(nullptr);
    HostDialog dlg;
    ASSERT_TRUE(dlg.Create(kHostTemplate));
    ComPtr<IOleClientSite> site;
    ASSERT_EQ(dlg.m_browser.m_pCtrlSite->GetOleObject()->GetClientSite(site.put()), S_OK);
    ComPtr<IDocHostUIHandler> handler;
    EXPECT_EQ(site->QueryInterface(IID_IDocHostUIHandler, handler.put_void()), E_NOINTERFACE);
    EXPECT_FALSE(handler);
}

} // namespace
