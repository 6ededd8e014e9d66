// Message tables: chaining to the base, commands, reflected notifications, default handling.
#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/dialog.h"
#include "support/pump.h"

namespace {

constexpr UINT kTemplate = 9001;

class RecordingButton : public fw::CButton {
public:
    void DrawItem(DRAWITEMSTRUCT* dis) override { drawnIds.push_back(static_cast<int>(dis->CtlID)); }
    std::vector<int> drawnIds;
};

class BaseDialog : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    BaseDialog() : fw::CDialogEx(kTemplate) {}
    LRESULT OnPing(WPARAM wp, LPARAM) {
        log += "base-ping" + std::to_string(wp) + ";";
        return 1;
    }
    LRESULT OnPong(WPARAM, LPARAM) {
        log += "base-pong;";
        return 2;
    }
    std::string log;
};

class DerivedDialog : public BaseDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    LRESULT OnPing(WPARAM wp, LPARAM) {
        log += "derived-ping" + std::to_string(wp) + ";";
        return 10;
    }
    void OnOwnerClicked() { log += "clicked;"; }
    HBRUSH OnCtlColor(fw::CDC* dc, fw::CWnd* wnd, UINT type) {
        ctlColorCalls.push_back({wnd ? wnd->GetDlgCtrlID() : -1, type});
        dc->SetTextColor(RGB(1, 2, 3));
        return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    }
    LRESULT OnSetText(WPARAM, LPARAM) {
        log += "settext;";
        return Default(); // the window's own handling still stores the text
    }
    void DoDataExchange(fw::CDataExchange* dx) override { fw::DDX_Control(dx, 1003, ownerButton); }

    // Before the button: the button's window dies with the button object, and the dialog,
    // still bound, may be asked for control colours meanwhile.
    std::vector<std::pair<int, UINT>> ctlColorCalls;
    RecordingButton ownerButton;
};

constexpr UINT WM_PING = WM_APP + 1;
constexpr UINT WM_PONG = WM_APP + 2;

FW_MESSAGE_MAP(BaseDialog, fw::CDialogEx) = {
    fw::map::Message<WM_PING, &BaseDialog::OnPing>(),
    fw::map::Message<WM_PONG, &BaseDialog::OnPong>(),
};

FW_MESSAGE_MAP(DerivedDialog, BaseDialog) = {
    fw::map::Message<WM_PING, &DerivedDialog::OnPing>(),
    fw::map::Message<WM_SETTEXT, &DerivedDialog::OnSetText>(),
    fw::map::Command<1003, &DerivedDialog::OnOwnerClicked>(),
    fw::map::CtlColor<&DerivedDialog::OnCtlColor>(),
};

struct MessageMapTest : ::testing::Test {
    void SetUp() override {
        testing_support::ArmWatchdog(60000);
        ASSERT_TRUE(dlg.Create(kTemplate, nullptr));
    }
    fw::CWinApp app;
    DerivedDialog dlg;
};

TEST_F(MessageMapTest, DerivedEntryWinsAndBaseEntriesStillApply) {
    EXPECT_EQ(dlg.SendMessage(WM_PING, 5), 10);
    EXPECT_EQ(dlg.SendMessage(WM_PONG), 2);
    EXPECT_EQ(dlg.log, "derived-ping5;base-pong;");
}

TEST_F(MessageMapTest, UnhandledMessagesGetTheWindowsOwnHandling) {
    dlg.SetWindowText(L"hello");
    EXPECT_EQ(dlg.GetWindowText(), L"hello");
    EXPECT_EQ(dlg.log, "settext;");
}

TEST_F(MessageMapTest, ControlCommandReachesItsHandler) {
    HWND button = ::GetDlgItem(dlg.m_hWnd, 1003);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1003, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1003, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(dlg.log, "clicked;") << "only the BN_CLICKED entry matches";
}

TEST_F(MessageMapTest, DrawItemIsReflectedToTheBoundOwnerDrawnButton) {
    ASSERT_EQ(dlg.ownerButton.m_hWnd, ::GetDlgItem(dlg.m_hWnd, 1003));
    dlg.ShowWindow(SW_SHOW);
    ::RedrawWindow(dlg.ownerButton.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testing_support::PumpFor(50);
    ASSERT_FALSE(dlg.ownerButton.drawnIds.empty());
    EXPECT_EQ(dlg.ownerButton.drawnIds.front(), 1003);
}

TEST_F(MessageMapTest, EveryCtlColorMessageReachesOneHandlerWithItsControl) {
    HWND stat = ::GetDlgItem(dlg.m_hWnd, 1002);
    HDC dc = ::GetDC(stat);
    dlg.ctlColorCalls.clear(); // only the two sent below
    LRESULT brush =
        dlg.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(stat));
    dlg.SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dlg.m_hWnd));
    EXPECT_EQ(::GetTextColor(dc), RGB(1, 2, 3));
    ::ReleaseDC(stat, dc);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ASSERT_EQ(dlg.ctlColorCalls.size(), 2u);
    EXPECT_EQ(dlg.ctlColorCalls[0], (std::pair<int, UINT>{1002, CTLCOLOR_STATIC}));
    EXPECT_EQ(dlg.ctlColorCalls[1].second, static_cast<UINT>(CTLCOLOR_DLG));
}

TEST_F(MessageMapTest, GetDlgItemGivesTheBoundObjectOrAStableWrapper) {
    EXPECT_EQ(dlg.GetDlgItem(1003), &dlg.ownerButton);
    fw::CWnd* text = dlg.GetDlgItem(1002);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_hWnd, ::GetDlgItem(dlg.m_hWnd, 1002));
    EXPECT_EQ(dlg.GetDlgItem(1002), text);
    EXPECT_EQ(dlg.GetDlgItem(7777), nullptr);
}

TEST_F(MessageMapTest, BoundControlIsReleasedWhenItsWindowIsDestroyed) {
    HWND button = dlg.ownerButton.m_hWnd;
    dlg.DestroyWindow();
    EXPECT_FALSE(::IsWindow(button));
    EXPECT_EQ(dlg.ownerButton.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

} // namespace
