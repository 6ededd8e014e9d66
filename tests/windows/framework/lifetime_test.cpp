// Who may delete a window object and when: the delete path, self-deletion from a
// handler, subclass chains, modal owners and dialogs made inside other dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/dialog.h"
#include "support/input.h"
#include "support/poisoned.h"
#include "support/pump.h"

using testing_support::PostDelayed;

namespace {

constexpr UINT kModalTemplate = 9001;
constexpr UINT kModelessTemplate = 9002; // hidden popup with button 1001

struct Lifetime : ::testing::Test {
    void SetUp() override { testing_support::ArmWatchdog(60000); }
    fw::CWinApp app;
};

// ---------------------------------------------------------------------------------------------
// Deleting an object destroys its window while the whole object exists.

std::vector<std::string> g_destroyLog;

class MemberDialog : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    MemberDialog() : fw::CDialogEx(kModelessTemplate) {}
    std::unique_ptr<std::string> m_name = std::make_unique<std::string>("dialog member");

private:
    void OnDestroy() {
        g_destroyLog.push_back(m_name ? *m_name : "member gone");
        Default();
    }
};

FW_MESSAGE_MAP(MemberDialog, fw::CDialogEx) = {
    fw::map::Destroy<&MemberDialog::OnDestroy>(),
};

class MemberButton : public fw::CButton {
    FW_DECLARE_MESSAGE_MAP()
public:
    std::unique_ptr<std::string> m_name = std::make_unique<std::string>("button member");

private:
    void OnDestroy() {
        g_destroyLog.push_back(m_name ? *m_name : "member gone");
        Default();
    }
};

FW_MESSAGE_MAP(MemberButton, fw::CButton) = {
    fw::map::Destroy<&MemberButton::OnDestroy>(),
};

TEST_F(Lifetime, DeletingAWindowObjectRunsItsOwnDestroyHandlerWithItsMembers) {
    g_destroyLog.clear();
    auto* dialog = new MemberDialog;
    ASSERT_TRUE(dialog->Create(kModelessTemplate, nullptr));
    const HWND dialogWindow = dialog->m_hWnd;
    auto* button = new MemberButton;
    const HWND buttonWindow = ::GetDlgItem(dialogWindow, 1001);
    ASSERT_TRUE(button->SubclassWindow(buttonWindow));

    delete button; // a control object alone
    EXPECT_FALSE(::IsWindow(buttonWindow));
    delete dialog;
    EXPECT_FALSE(::IsWindow(dialogWindow));
    EXPECT_EQ(g_destroyLog, (std::vector<std::string>{"button member", "dialog member"}));
}

// ---------------------------------------------------------------------------------------------
// A handler that deletes its own window object, as the server change does: a real click on
// a button of a modeless window, a confirmation run modally, then the delete.

class ServerChangeWindow : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    ServerChangeWindow(bool* destroyed, INT_PTR* confirmResult)
        : fw::CDialogEx(kModelessTemplate), m_destroyed(destroyed), m_confirmResult(confirmResult) {}
    ~ServerChangeWindow() override { *m_destroyed = true; }

    fw::CButton m_btnServer;

protected:
    void DoDataExchange(fw::CDataExchange* dx) override { fw::DDX_Control(dx, 1001, m_btnServer); }

private:
    void OnBnClickedServer() {
        fw::CDialogEx confirm(kModalTemplate);
        PostDelayed(100, [&confirm] { confirm.EndDialog(IDOK); });
        *m_confirmResult = confirm.DoModal();
        if (*m_confirmResult == IDOK) delete this;
    }

    bool* m_destroyed;
    INT_PTR* m_confirmResult;
};

FW_MESSAGE_MAP(ServerChangeWindow, fw::CDialogEx) = {
    fw::map::Command<1001, &ServerChangeWindow::OnBnClickedServer>(),
};

TEST_F(Lifetime, CommandHandlerDeletesItsOwnWindowAfterANestedModalDialog) {
    bool destroyed = false;
    INT_PTR confirmResult = 0;
    auto* window = new ServerChangeWindow(&destroyed, &confirmResult);
    testing_support::WatchFree(window);
    ASSERT_TRUE(window->Create(kModelessTemplate, nullptr));
    const HWND hwnd = window->m_hWnd;
    const HWND button = window->m_btnServer.m_hWnd;
    ASSERT_NE(button, nullptr);
    ::SetWindowPos(hwnd, HWND_TOPMOST, 200, 200, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    testing_support::PumpFor(100);

    RECT r{};
    ::GetWindowRect(button, &r);
    testing_support::MovePointer({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    testing_support::Click();
    ASSERT_TRUE(testing_support::PumpUntil([&] { return destroyed; }, 10000));
    testing_support::PumpFor(200); // whatever the dying windows still have queued

    EXPECT_EQ(confirmResult, IDOK);
    EXPECT_TRUE(testing_support::WasFreed(window)) << "freed (and poisoned) through the framework's delete";
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_FALSE(::IsWindow(button));
    EXPECT_EQ(fw::CWnd::FromHandlePermanent(hwnd), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Subclass chains: our link may leave while another subclass sits above it.

int g_foreignSeen = 0;
WNDPROC g_foreignNext = nullptr;
LRESULT CALLBACK ForeignProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ++g_foreignSeen;
    return ::CallWindowProcW(g_foreignNext, hwnd, msg, wp, lp);
}

class CountingWnd : public fw::CWnd {
    FW_DECLARE_MESSAGE_MAP()
public:
    int seen = 0;

private:
    LRESULT OnGetCheck(WPARAM, LPARAM) {
        ++seen;
        return Default();
    }
};

FW_MESSAGE_MAP(CountingWnd, fw::CWnd) = {
    fw::map::Message<BM_GETCHECK, &CountingWnd::OnGetCheck>(),
};

TEST_F(Lifetime, UnsubclassingUnderAnotherSubclassKeepsTheWindowsOwnProcedure) {
    fw::CDialogEx host;
    ASSERT_TRUE(host.Create(kModelessTemplate, nullptr));
    HWND box = ::CreateWindowExW(0,
                                 L"BUTTON",
                                 L"box",
                                 WS_CHILD | BS_AUTOCHECKBOX,
                                 0,
                                 0,
                                 40,
                                 14,
                                 host.m_hWnd,
                                 nullptr,
                                 nullptr,
                                 nullptr);
    ASSERT_NE(box, nullptr);
    CountingWnd ours;
    ASSERT_TRUE(ours.SubclassWindow(box));
    g_foreignSeen = 0;
    g_foreignNext = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));

    ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(ours.seen, 1) << "both links see the message while both are in the chain";

    EXPECT_EQ(ours.UnsubclassWindow(), box);
    const int foreignBefore = g_foreignSeen;
    ::SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the button's own procedure answers";
    ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_GT(g_foreignSeen, foreignBefore);
    EXPECT_EQ(ours.seen, 1) << "our object is out of the chain";
    EXPECT_EQ(fw::CWnd::FromHandlePermanent(box), nullptr);

    // A new object takes the link that stayed, under the foreign procedure as before.
    CountingWnd again;
    ASSERT_TRUE(again.SubclassWindow(box));
    const int foreignBeforeAgain = g_foreignSeen;
    EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(again.seen, 1);
    EXPECT_GT(g_foreignSeen, foreignBeforeAgain);
    EXPECT_EQ(ours.seen, 1);
    host.DestroyWindow();
    EXPECT_EQ(again.m_hWnd, nullptr) << "the window's end leaves the object";
}

// ---------------------------------------------------------------------------------------------
// The owner of a modal dialog.

struct OwnerSeen {
    HWND owner = nullptr;
    BOOL ownerEnabled = TRUE;
};

// Runs a modal dialog (with `parent`, or none) and notes its owner while it runs.
OwnerSeen RunModalNotingOwner(fw::CWnd* parent) {
    OwnerSeen seen;
    fw::CDialogEx dlg(kModalTemplate, parent);
    PostDelayed(100, [&] {
        seen.owner = ::GetWindow(dlg.m_hWnd, GW_OWNER);
        seen.ownerEnabled = ::IsWindowEnabled(seen.owner);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return seen;
}

TEST_F(Lifetime, ModalOwnerIsTheGivenParentOrElseTheMainWindowsLastActivePopup) {
    // A hidden login window (the main window) owning the active game window.
    fw::CDialogEx login, game;
    ASSERT_TRUE(login.Create(kModelessTemplate, nullptr));
    app.m_pMainWnd = &login;
    login.ShowWindow(SW_SHOW);
    ASSERT_TRUE(game.Create(kModelessTemplate, nullptr));
    ASSERT_EQ(::GetWindow(game.m_hWnd, GW_OWNER), login.m_hWnd);
    game.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(game.m_hWnd);
    game.SetActiveWindow();
    login.ShowWindow(SW_HIDE);
    testing_support::PumpFor(100);
    ASSERT_EQ(::GetLastActivePopup(login.m_hWnd), game.m_hWnd);

    const OwnerSeen withoutParent = RunModalNotingOwner(nullptr);
    EXPECT_EQ(withoutParent.owner, game.m_hWnd) << "the game window owns a confirmation run without a parent";
    EXPECT_FALSE(withoutParent.ownerEnabled);

    const OwnerSeen withParent = RunModalNotingOwner(&login);
    EXPECT_EQ(withParent.owner, login.m_hWnd) << "an explicit parent owns the dialog";
    EXPECT_FALSE(withParent.ownerEnabled);
    EXPECT_TRUE(::IsWindowEnabled(game.m_hWnd)) << "the last active popup is left alone";

    EXPECT_TRUE(::IsWindowEnabled(login.m_hWnd));
    app.m_pMainWnd = nullptr;
    game.DestroyWindow();
    login.DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// A modeless dialog made inside another dialog's OnInitDialog (the login window makes its
// page window this way).

class PageWindow : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    int initCalls = 0;
    int clicks = 0;
    BOOL OnInitDialog() override {
        ++initCalls;
        return fw::CDialogEx::OnInitDialog();
    }

private:
    void OnGo() { ++clicks; }
};

FW_MESSAGE_MAP(PageWindow, fw::CDialogEx) = {
    fw::map::Command<1001, &PageWindow::OnGo>(),
};

class SkinWindow : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    SkinWindow() : fw::CDialogEx(kModalTemplate) {}
    BOOL OnInitDialog() override {
        fw::CDialogEx::OnInitDialog();
        m_pPage = std::make_unique<PageWindow>();
        pageCreated = m_pPage->Create(kModelessTemplate, this);
        boundDuringInit = fw::CWnd::FromHandlePermanent(m_hWnd) == this;
        return TRUE;
    }
    std::unique_ptr<PageWindow> m_pPage;
    BOOL pageCreated = FALSE;
    bool boundDuringInit = false;
    int cancels = 0;

private:
    void OnCancelCommand() { ++cancels; }
};

FW_MESSAGE_MAP(SkinWindow, fw::CDialogEx) = {
    fw::map::Command<1003, &SkinWindow::OnCancelCommand>(),
};

TEST_F(Lifetime, ModelessDialogCreatedInsideAnotherDialogsInit) {
    SkinWindow skin;
    ASSERT_TRUE(skin.Create(kModalTemplate, nullptr));
    ASSERT_TRUE(skin.pageCreated);
    PageWindow& page = *skin.m_pPage;
    EXPECT_TRUE(skin.boundDuringInit);
    EXPECT_EQ(page.initCalls, 1);
    EXPECT_EQ(fw::CWnd::FromHandlePermanent(skin.m_hWnd), &skin);
    EXPECT_EQ(fw::CWnd::FromHandlePermanent(page.m_hWnd), &page);
    EXPECT_EQ(::GetWindow(page.m_hWnd, GW_OWNER), skin.m_hWnd);

    // Each window's commands reach its own table.
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
    ::SendMessageW(skin.m_hWnd, WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), 0);
    EXPECT_EQ(page.clicks, 1);
    EXPECT_EQ(skin.cancels, 1);

    // The page window goes with its owner; its object is left to whoever holds it.
    const HWND pageWindow = page.m_hWnd;
    skin.DestroyWindow();
    EXPECT_FALSE(::IsWindow(pageWindow));
    EXPECT_EQ(page.m_hWnd, nullptr);
}

} // namespace
