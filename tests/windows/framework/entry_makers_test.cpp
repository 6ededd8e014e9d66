// Every entry maker unpacks its message into the handler's parameters as the
// message defines them (negative coordinates included) and returns what the
// handler returns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "framework/app.h"
#include "framework/dialog.h"
#include "support/pump.h"

namespace {

constexpr UINT kTemplate = 9001;
constexpr UINT WM_TRAY = WM_USER + 0x65;

class Recorder : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()

public:
    Recorder() : fw::CDialogEx(kTemplate) {}
    std::string last;
    int timerSevenHits = 0;

private:
    template <typename... A> void Log(const char* name, A... args) {
        std::ostringstream out;
        out << name;
        ((out << ' ' << args), ...);
        last = out.str();
    }
    LRESULT OnNcHitTest(POINT p) {
        Log("nchittest", p.x, p.y);
        return HTCAPTION;
    }
    void OnNcLButtonDblClk(UINT hit, POINT p) { Log("ncdblclk", hit, p.x, p.y); }
    void OnMove(int x, int y) { Log("move", x, y); }
    void OnSize(UINT type, int cx, int cy) { Log("size", type, cx, cy); }
    void OnShowWindow(BOOL show, UINT status) { Log("show", show, status); }
    HCURSOR OnQueryDragIcon() {
        Log("dragicon");
        return reinterpret_cast<HCURSOR>(0x1234);
    }
    BOOL OnSetCursor(fw::CWnd* wnd, UINT hit, UINT msg) {
        Log("setcursor", wnd == this, hit, msg);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) {
        Log("timer", id);
        if (id == 7) ++timerSevenHits;
    }
    void OnHotKey(UINT id, UINT modifiers, UINT vk) { Log("hotkey", id, modifiers, vk); }
    void OnMouseMove(UINT flags, POINT p) { Log("mousemove", flags, p.x, p.y); }
    void OnLButtonDblClk(UINT flags, POINT p) { Log("dblclk", flags, p.x, p.y); }
    LRESULT OnTray(WPARAM wp, LPARAM lp) {
        Log("tray", wp, lp);
        return 77;
    }
};

FW_MESSAGE_MAP(Recorder, fw::CDialogEx) = {
    fw::map::NcHitTest<&Recorder::OnNcHitTest>(),
    fw::map::NcLButtonDblClk<&Recorder::OnNcLButtonDblClk>(),
    fw::map::Move<&Recorder::OnMove>(),
    fw::map::Size<&Recorder::OnSize>(),
    fw::map::ShowWindow<&Recorder::OnShowWindow>(),
    fw::map::QueryDragIcon<&Recorder::OnQueryDragIcon>(),
    fw::map::SetCursor<&Recorder::OnSetCursor>(),
    fw::map::Timer<&Recorder::OnTimer>(),
    fw::map::HotKey<&Recorder::OnHotKey>(),
    fw::map::MouseMove<&Recorder::OnMouseMove>(),
    fw::map::LButtonDblClk<&Recorder::OnLButtonDblClk>(),
    fw::map::Message<WM_TRAY, &Recorder::OnTray>(),
};

TEST(EntryMakers, UnpackTheirMessagesAndReturnTheHandlersResult) {
    testing_support::ArmWatchdog(60000);
    fw::CWinApp app;
    Recorder dlg;
    ASSERT_TRUE(dlg.Create(kTemplate, nullptr));
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        std::string expected;
        LRESULT result;
    } cases[] = {
        {WM_NCHITTEST, 0, MAKELPARAM(-5, 700), "nchittest -5 700", HTCAPTION},
        {WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(300, -2), "ncdblclk 2 300 -2", 0},
        {WM_MOVE, 0, MAKELPARAM(-32000, 15), "move -32000 15", 0},
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1600, 870), "size 2 1600 870", 0},
        {WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "show 1 3", 0},
        {WM_QUERYDRAGICON, 0, 0, "dragicon", 0x1234},
        {WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "setcursor 1 1 512", TRUE},
        {WM_TIMER, 42, 0, "timer 42", 0},
        {WM_HOTKEY, 1001, MAKELPARAM(0, VK_F10), "hotkey 1001 0 121", 0},
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-1, 3), "mousemove 1 -1 3", 0},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, 9), "dblclk 1 8 9", 0},
        {WM_TRAY, 128, WM_LBUTTONDBLCLK, "tray 128 515", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        dlg.last.clear();
        // WM_SETCURSOR names the window under the pointer in wParam.
        const WPARAM wp = c.msg == WM_SETCURSOR ? reinterpret_cast<WPARAM>(dlg.m_hWnd) : c.wp;
        EXPECT_EQ(::SendMessageW(dlg.m_hWnd, c.msg, wp, c.lp), c.result);
        EXPECT_EQ(dlg.last, c.expected);
    }
}

TEST(EntryMakers, ATimerOfTheWindowReachesItsHandlerInsideAModalLoop) {
    testing_support::ArmWatchdog(60000);
    fw::CWinApp app;
    Recorder dlg;
    testing_support::PostDelayed(50, [&] { ::SetTimer(dlg.m_hWnd, 7, 10, nullptr); });
    testing_support::PostDelayed(500, [&] { dlg.EndDialog(IDOK); });
    dlg.DoModal();
    EXPECT_GT(dlg.timerSevenHits, 0);
}

} // namespace
