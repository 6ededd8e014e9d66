// The order of the login windows' start: the face is on the screen before the page window
// and its browser control are created, and the page still loads the login address.
#include <gtest/gtest.h>

#include <exdisp.h>

#include <string>
#include <vector>

#include "framework/handles.h"
#include "framework/occ_site.h"
#include "login/login_address.h"
#include "login_fixture.h"
#include "resource.h"
#include "skin/art_cache.h"
#include "support/pump.h"
#include "support/screen.h"

using namespace testing_support;

namespace login_test {
namespace {

// What the skin window looked like when a window was created.
struct Creation {
    // Class name from GetClassNameW, cut to 63 characters by the 64-character buffer.
    std::wstring cls;
    bool skinShown;   // visible and layered, at the face's size
    bool ownedBySkin; // a popup the skin window owns (the page window)
};

// Shared by the hook and the fixture: the hook handle for CallNextHookEx, the first top-level
// dialog seen, and one entry per created window in creation order.
HHOOK g_hook = nullptr;
HWND g_skin = nullptr;
std::vector<Creation> g_creations;

// False until the hook has found the skin window. True only when that window is visible, layered
// and exactly 1334 by 725 outer pixels.
bool SkinShowsItsFace() {
    if (!g_skin || !::IsWindowVisible(g_skin)) return false;
    RECT r{};
    ::GetWindowRect(g_skin, &r);
    return (::GetWindowLongW(g_skin, GWL_EXSTYLE) & WS_EX_LAYERED) && r.right - r.left == 1334 &&
           r.bottom - r.top == 725;
}

// Called on this thread before each window is created, so each entry records what the skin window
// showed at that moment. The first #32770 with no parent in its CREATESTRUCT becomes g_skin before
// its own entry is pushed.
LRESULT CALLBACK RecordCreation(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        const auto* cbt = reinterpret_cast<const CBT_CREATEWNDW*>(lp);
        wchar_t cls[64] = {};
        ::GetClassNameW(reinterpret_cast<HWND>(wp), cls, 64);
        const bool dialog = std::wstring(cls) == L"#32770";
        if (dialog && !g_skin && !cbt->lpcs->hwndParent) g_skin = reinterpret_cast<HWND>(wp);
        // For a popup, hwndParent in CREATESTRUCT holds its owner, which is how the page window is
        // recognised.
        g_creations.push_back({cls, SkinShowsItsFace(), g_skin && cbt->lpcs->hwndParent == g_skin});
    }
    return ::CallNextHookEx(g_hook, code, wp, lp);
}

struct LoginStartOrder : LoginFixture {
    void SetUp() override {
        LoginFixture::SetUp();
        g_skin = nullptr;
        g_creations.clear();
        // Installed after the fixture's set-up and before Run creates the login windows, for this
        // thread only.
        g_hook = ::SetWindowsHookExW(WH_CBT, &RecordCreation, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(g_hook, nullptr);
    }
    void TearDown() override {
        // g_hook stays null when SetUp's assert failed, so nothing is unhooked then.
        if (g_hook) ::UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        LoginFixture::TearDown();
    }
};

// Returns an empty string when the control has no site or object yet, or when a call fails, so the
// poll below just retries. The BSTR is copied, then freed.
std::wstring LocationOf(CWebBrowser2& browser) {
    if (!browser.m_pCtrlSite || !browser.m_pCtrlSite->GetOleObject()) return {};
    fw::ComPtr<IWebBrowser2> web;
    if (FAILED(browser.m_pCtrlSite->GetOleObject()->QueryInterface(IID_IWebBrowser2,
                                                                   reinterpret_cast<void**>(web.put()))))
        return {};
    BSTR url = nullptr;
    if (FAILED(web->get_LocationURL(&url)) || !url) return {};
    std::wstring text(url);
    ::SysFreeString(url);
    return text;
}

TEST_F(LoginStartOrder, TheFaceIsOnTheScreenBeforeThePageWindowAndItsBrowserAndThePageStillLoads) {
    Run([&](CLoginDlg& dlg) {
        ASSERT_EQ(g_skin, dlg.m_hWnd);
        const Creation* page = nullptr;
        const Creation* browser = nullptr;
        // Keeps the first match of each kind: the first skin-owned dialog is the page window, and
        // the first Shell Embedding window is the browser control.
        for (const Creation& c : g_creations) {
            if (!page && c.ownedBySkin && c.cls == L"#32770") page = &c;
            if (!browser && c.cls == L"Shell Embedding") browser = &c;
        }
        ASSERT_NE(page, nullptr) << "the page window was created";
        EXPECT_TRUE(page->skinShown) << "the face was on the screen before the page window was created";
        ASSERT_NE(browser, nullptr) << "the browser control made its window";
        EXPECT_TRUE(browser->skinShown);
        // Both pointers point into one vector, so the higher address is the later creation.
        EXPECT_GT(browser, page) << "the control is the page window's";

        // The page window and its browser are set up as ever: the login address is loading.
        CLoginActiveDlg& active = *dlg.m_pActiveDlg;
        // Pumps framework messages until the location matches; on timeout the message shows what
        // was loaded.
        EXPECT_TRUE(PumpFrameworkUntil([&] {
            return LocationOf(active.m_browser) == login::LoginPageAddress();
        })) << "location: "
            << Narrow(LocationOf(active.m_browser));
        EXPECT_EQ(ScreenRect(active.m_hWnd).left, ScreenRect(dlg.m_hWnd).left);
        EXPECT_EQ(::GetActiveWindow(), dlg.m_hWnd) << "the skin window is the active one, as before";
        dlg.PostMessage(WM_CLOSE);
    });
}

// The cache is emptied first, so an entry found there later could only come from this run.
TEST_F(LoginStartOrder, TheFaceComesFromTheLaunchersDecoderWithoutGdiplus) {
    const HINSTANCE module = fw::AfxGetResourceHandle();
    skin::ArtCache& cache = skin::ArtCache::Instance();
    cache.Release();
    Run([&](CLoginDlg& dlg) {
        EXPECT_NE(dlg.m_png.m_pReadyFace, nullptr);
        EXPECT_FALSE(cache.Holds(module, IDR_PNG_LOGIN_FACE)) << "GDI+ did not decode the face";
        EXPECT_TRUE(SkinShowsItsFace());
        EXPECT_EQ(ScreenRect(dlg.m_pActiveDlg->m_hWnd).left, ScreenRect(dlg.m_hWnd).left);
        dlg.PostMessage(WM_CLOSE);
    });
}

} // namespace
} // namespace login_test
