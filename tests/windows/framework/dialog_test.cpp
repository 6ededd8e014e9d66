// Modal and modeless dialogs from templates, nested modal loops and WM_QUIT.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
    // Always loads kModalTemplate. initCalls lets a test check that OnInitDialog ran exactly once
    // per run.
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

// Every way out of a modal run gives its own result, and DoModal returns only once the
// window is gone.
TEST_F(ModalDialog, EachWayOutEndsItWithItsResult) {
    // Sends synchronously the same WM_COMMAND a button click produces, with the button's handle as
    // lParam.
    const auto click = [](int id) {
        return [id](TestDialog& dlg) {
            ::SendMessageW(dlg.m_hWnd,
                           WM_COMMAND,
                           MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, id)));
        };
    };
    // Queued keyboard input reaches the loop like a key press would, through the dialog manager.
    const auto key = [](WPARAM vk) {
        return [vk](TestDialog& dlg) {
            // Aimed at the focused control when there is one, otherwise at the dialog itself.
            HWND focus = ::GetFocus();
            ::PostMessageW(focus ? focus : dlg.m_hWnd, WM_KEYDOWN, vk, 1);
        };
    };
    const auto end = [](int result) { return [result](TestDialog& dlg) { dlg.EndDialog(result); }; };
    struct Case {
        const char* what;
        std::function<void(TestDialog&)> action;
        int result;
    };
    const Case cases[] = {
        {"EndDialog(IDOK)", end(IDOK), IDOK},
        {"EndDialog(IDCANCEL)", end(IDCANCEL), IDCANCEL},
        {"EndDialog(42)", end(42), 42},
        {"OK button", click(IDOK), IDOK},
        {"Cancel button", click(IDCANCEL), IDCANCEL},
        {"Esc", key(VK_ESCAPE), IDCANCEL},
        {"Enter", key(VK_RETURN), IDOK},
        {"WM_CLOSE", [](TestDialog& dlg) { ::PostMessageW(dlg.m_hWnd, WM_CLOSE, 0, 0); }, IDCANCEL},
    };
    // Each case uses a fresh dialog. The action is posted 100 ms ahead because DoModal blocks
    // until the dialog ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDialog dlg;
        PostDelayed(100, [&] { c.action(dlg); });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.initCalls, 1);
        EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is destroyed when DoModal returns";
    }
}

TEST_F(ModalDialog, DisablesItsOwnerWhileRunning) {
    TestDialog owner;
    TestDialog inner;
    BOOL ownerEnabledDuringInner = TRUE;
    BOOL ownerEnabledAfterInner = FALSE;
    // Runs inside the owner's loop. The main window is set first, so inner, run nested, takes
    // owner as its owner and disables it until inner ends.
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
    // Posted callbacks run in whichever loop is pumping. The outer loop starts inner, whose
    // EndDialog(7) returns first, and outer is ended only after that, giving the order 7, 8.
    PostDelayed(50, [&] {
        PostDelayed(50, [&] { inner.EndDialog(7); });
        order.push_back(static_cast<int>(inner.DoModal()));
        // The outer loop keeps running after the inner one has ended.
        PostDelayed(50, [&] { outer.EndDialog(8); });
    });
    order.push_back(static_cast<int>(outer.DoModal()));
    EXPECT_EQ(order, (std::vector<int>{7, 8}));
}

// The quit with code 16 arrives in the inner loop, and both DoModal calls return −1. The app keeps
// the WM_QUIT in m_msgCur, ExitInstance gives back 16, and a fresh WM_QUIT is posted for the
// enclosing loop.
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

// 4242 has no template, so creation fails and −1 comes back without any loop being run.
TEST_F(ModalDialog, MissingTemplateFailsWithMinusOne) {
    fw::CDialogEx dlg(4242);
    EXPECT_EQ(dlg.DoModal(), -1);
}

// A modeless window whose command handler deletes its own object.
class SelfDeletingDialog : public fw::CDialogEx {
    // Command 1001 maps to OnGo, which deletes the object from inside its own handler. The
    // destructor reports this through m_deleted.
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

// Deleting a modeless dialog object must also destroy its window.
TEST_F(ModelessDialog, DeletingTheObjectDestroysTheWindow) {
    auto* dlg = new fw::CDialogEx;
    ASSERT_TRUE(dlg->Create(kModelessTemplate, nullptr));
    HWND hwnd = dlg->m_hWnd;
    delete dlg;
    EXPECT_FALSE(::IsWindow(hwnd));
}

// Items the window places itself: cut from the template, made where and as the window says
// (in OnInitDialog or later), each below the controls made before it; one it does not make
// is not there.
class SelfPlacingDialog : public fw::CDialogEx {
public:
    SelfPlacingDialog() : fw::CDialogEx(kModalTemplate) {
        // 1002, IDCANCEL and 1003 are in the template and are cut from it. 4242 is listed but is
        // not in the template.
        m_itemsPlacedByWindow = {IDCANCEL, 1002, 1003, 4242};
    }
    BOOL OnInitDialog() override {
        // The styles expected below show the third argument clearing bits and the fourth adding
        // them: Cancel ends up without WS_VISIBLE, and the text gains SS_CENTER.
        madeText = CreateTemplateItem(1002, {5, 6, 105, 26}, 0, SS_CENTER);
        madeCancel = CreateTemplateItem(IDCANCEL, {120, 40, 200, 70}, WS_VISIBLE);
        // A second request for 1002, a request for OK (which is not listed) and one for 4242 (not
        // in the template) must all give nullptr.
        secondTime = CreateTemplateItem(1002, {0, 0, 10, 10});
        notCut = CreateTemplateItem(IDOK, {0, 0, 10, 10});
        notInTemplate = CreateTemplateItem(4242, {0, 0, 10, 10});
        // Read before the base OnInitDialog, to show that the dialog manager did not make the cut
        // item 1003.
        ownerBeforeBase = ::GetDlgItem(m_hWnd, 1003);
        return fw::CDialogEx::OnInitDialog();
    }
    HWND madeText = nullptr, madeCancel = nullptr, secondTime = nullptr, notCut = nullptr;
    HWND notInTemplate = nullptr, ownerBeforeBase = nullptr;
    // Made later, at the template's place.
    HWND MakeOwner() {
        // The template's rectangle for 1003 in dialog units, mapped to pixels because that is how
        // CreateTemplateItem takes a place.
        RECT place{10, 30, 60, 44};
        ::MapDialogRect(m_hWnd, &place);
        return CreateTemplateItem(1003, place);
    }
};

// The child's window rectangle in its parent's client coordinates.
RECT ChildPlace(HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64]{};
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[64]{};
    ::GetWindowTextW(hwnd, text, 64);
    return text;
}

TEST_F(ModelessDialog, ItemsTheWindowPlacesItselfAreMadeWhereItSays) {
    SelfPlacingDialog dlg;
    // The modal template is created modeless, so the items can be checked while the window exists.
    ASSERT_TRUE(dlg.Create(kModalTemplate, nullptr));
    const HWND hwnd = dlg.m_hWnd;
    EXPECT_EQ(dlg.secondTime, nullptr);
    EXPECT_EQ(dlg.notCut, nullptr) << "OK stays with the dialog manager";
    EXPECT_EQ(dlg.notInTemplate, nullptr);
    EXPECT_EQ(dlg.ownerBeforeBase, nullptr) << "cut, not made by the dialog manager";
    EXPECT_EQ(::GetDlgItem(hwnd, 1003), nullptr) << "not made by anyone yet";
    const HWND owner = dlg.MakeOwner();
    EXPECT_NE(owner, nullptr);
    // A second MakeOwner gives nullptr: each cut item is made only once.
    EXPECT_EQ(dlg.MakeOwner(), nullptr) << "made once";
    const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);

    struct Want {
        int id;
        HWND made;
        const wchar_t* cls;
        const wchar_t* text;
        DWORD style; // the template's, with the changes asked for
        RECT place;
    };
    RECT ownerPlace{10, 30, 60, 44}; // the template's, in dialog units
    ::MapDialogRect(hwnd, &ownerPlace);
    const Want wants[] = {
        {1002,
         dlg.madeText,
         L"Static",
         L"text",
         WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER,
         {5, 6, 105, 26}},
        {IDCANCEL,
         dlg.madeCancel,
         L"Button",
         L"Cancel",
         WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON,
         {120, 40, 200, 70}},
        {1003, owner, L"Button", L"Owner", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, ownerPlace},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.id);
        ASSERT_NE(w.made, nullptr);
        EXPECT_EQ(::GetDlgItem(hwnd, w.id), w.made);
        EXPECT_EQ(ClassOf(w.made), w.cls);
        EXPECT_EQ(TextOf(w.made), w.text);
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(w.made, GWL_STYLE)), w.style)
            << std::hex << ::GetWindowLongW(w.made, GWL_STYLE);
        // Every item made this way carries WS_EX_NOPARENTNOTIFY and the dialog's own font.
        EXPECT_TRUE(::GetWindowLongW(w.made, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY);
        const RECT place = ChildPlace(w.made);
        EXPECT_TRUE(::EqualRect(&place, &w.place))
            << place.left << "," << place.top << "," << place.right << "," << place.bottom;
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(w.made, WM_GETFONT, 0, 0)), font);
    }

    // Top to bottom: the dialog manager's OK, then each in the order it was made.
    std::vector<int> order;
    // Following GW_HWNDNEXT from GW_CHILD lists the children from the top of the z-order down. OK,
    // made by the dialog manager, comes first, and each placed item sits below the ones made
    // before it.
    for (HWND c = ::GetWindow(hwnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        order.push_back(::GetDlgCtrlID(c));
    EXPECT_EQ(order, (std::vector<int>{IDOK, 1002, IDCANCEL, 1003}));
}

} // namespace
