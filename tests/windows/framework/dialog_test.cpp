// Modal and modeless dialogs from templates, nested modal loops and WM_QUIT.
#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/dialog.h"
#include "support/pump.h"

using testing_support::PostDelayed;

namespace {

constexpr UINT kModalTemplate = 9001;
constexpr UINT kModelessTemplate = 9002;

// Ends itself with whatever result the test asks for from a posted action.
class TestDialog : public fw::CDialogEx {
public:
    TestDialog() : fw::CDialogEx(kModalTemplate) {}
    BOOL OnInitDialog() override {
        ++initCalls;
        return fw::CDialogEx::OnInitDialog();
    }
    int initCalls = 0;
};

struct AppFixture : ::testing::Test {
    void SetUp() override { testing_support::ArmWatchdog(60000); }
    fw::CWinApp app;
};

using ModalDialog = AppFixture;

TEST_F(ModalDialog, EndsWithTheResultItsHandlerGives) {
    for (int result : {IDOK, IDCANCEL, 42}) {
        TestDialog dlg;
        PostDelayed(50, [&] { dlg.EndDialog(result); });
        EXPECT_EQ(dlg.DoModal(), result);
        EXPECT_EQ(dlg.initCalls, 1);
        EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is destroyed when DoModal returns";
    }
}

TEST_F(ModalDialog, OkAndCancelButtonsEndIt) {
    for (int id : {IDOK, IDCANCEL}) {
        TestDialog dlg;
        PostDelayed(50, [&] {
            ::SendMessageW(dlg.m_hWnd,
                           WM_COMMAND,
                           MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, id)));
        });
        EXPECT_EQ(dlg.DoModal(), id);
    }
}

TEST_F(ModalDialog, EscapeAndEnterKeysGoThroughTheDialogManager) {
    for (auto [key, expected] : {std::pair{VK_ESCAPE, IDCANCEL}, std::pair{VK_RETURN, IDOK}}) {
        TestDialog dlg;
        PostDelayed(100, [&, key = key] {
            // Queued keyboard input reaches the loop like a key press would.
            HWND focus = ::GetFocus();
            ::PostMessageW(focus ? focus : dlg.m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        });
        EXPECT_EQ(dlg.DoModal(), expected);
    }
}

TEST_F(ModalDialog, ClosingItGivesCancel) {
    TestDialog dlg;
    PostDelayed(50, [&] { ::PostMessageW(dlg.m_hWnd, WM_CLOSE, 0, 0); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ModalDialog, DisablesItsOwnerWhileRunning) {
    TestDialog owner;
    TestDialog inner;
    BOOL ownerEnabledDuringInner = TRUE;
    BOOL ownerEnabledAfterInner = FALSE;
    PostDelayed(50, [&] {
        app.m_pMainWnd = &owner;
        PostDelayed(50, [&] {
            ownerEnabledDuringInner = ::IsWindowEnabled(owner.m_hWnd);
            inner.EndDialog(IDOK);
        });
        inner.DoModal();
        ownerEnabledAfterInner = ::IsWindowEnabled(owner.m_hWnd);
        owner.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(owner.DoModal(), IDCANCEL);
    EXPECT_FALSE(ownerEnabledDuringInner);
    EXPECT_TRUE(ownerEnabledAfterInner);
}

TEST_F(ModalDialog, NestedLoopsEndInnermostFirst) {
    TestDialog outer, inner;
    std::vector<int> order;
    PostDelayed(50, [&] {
        PostDelayed(50, [&] { inner.EndDialog(7); });
        order.push_back(static_cast<int>(inner.DoModal()));
        // The outer loop keeps running after the inner one has ended.
        PostDelayed(50, [&] { outer.EndDialog(8); });
    });
    order.push_back(static_cast<int>(outer.DoModal()));
    EXPECT_EQ(order, (std::vector<int>{7, 8}));
}

TEST_F(ModalDialog, QuitFromANestedLoopEndsEveryLoopWithItsCode) {
    TestDialog outer, inner;
    INT_PTR innerResult = 0;
    PostDelayed(50, [&] {
        PostDelayed(50, [] { ::PostQuitMessage(16); });
        innerResult = inner.DoModal();
    });
    EXPECT_EQ(outer.DoModal(), -1);
    EXPECT_EQ(innerResult, -1);
    EXPECT_EQ(app.m_msgCur.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(app.ExitInstance(), 16);
    MSG left;
    EXPECT_TRUE(::PeekMessageW(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the quit is passed on to whatever loop encloses the dialogs";
}

TEST_F(ModalDialog, MissingTemplateFailsWithMinusOne) {
    fw::CDialogEx dlg(4242);
    EXPECT_EQ(dlg.DoModal(), -1);
}

// A modeless window whose command handler deletes its own object.
class SelfDeletingDialog : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit SelfDeletingDialog(bool* deleted) : m_deleted(deleted) {}
    ~SelfDeletingDialog() override { *m_deleted = true; }
    void OnGo() { delete this; }
    bool* m_deleted;
};

FW_MESSAGE_MAP(SelfDeletingDialog, fw::CDialogEx) = {
    fw::map::Command<1001, &SelfDeletingDialog::OnGo>(),
};

using ModelessDialog = AppFixture;

TEST_F(ModelessDialog, IsCreatedHiddenWithItsMainWindowAsOwner) {
    TestDialog main;
    PostDelayed(50, [&] {
        app.m_pMainWnd = &main;
        fw::CDialogEx modeless;
        ASSERT_TRUE(modeless.Create(kModelessTemplate, nullptr));
        EXPECT_FALSE(::IsWindowVisible(modeless.m_hWnd));
        EXPECT_EQ(::GetWindow(modeless.m_hWnd, GW_OWNER), main.m_hWnd);
        main.EndDialog(IDOK);
    });
    main.DoModal();
}

TEST_F(ModelessDialog, HandlerThatDeletesItsOwnWindowObjectIsSafe) {
    bool deleted = false;
    auto* dlg = new SelfDeletingDialog(&deleted);
    ASSERT_TRUE(dlg->Create(kModelessTemplate, nullptr));
    HWND hwnd = dlg->m_hWnd;
    HWND button = ::GetDlgItem(hwnd, 1001);
    // A real click: the button's own procedure sends the command while it handles the release.
    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    testing_support::PumpFor(100);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(fw::CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(ModelessDialog, DeletingTheObjectDestroysTheWindow) {
    auto* dlg = new fw::CDialogEx;
    ASSERT_TRUE(dlg->Create(kModelessTemplate, nullptr));
    HWND hwnd = dlg->m_hWnd;
    delete dlg;
    EXPECT_FALSE(::IsWindow(hwnd));
}

} // namespace
