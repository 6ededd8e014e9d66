// The confirmation dialog run modally from the launcher's real resources: geometry,
// texts, font, painting read back from the screen, and every way it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "dialogs/confirm_dlg.h"
#include "framework/app.h"
#include "resource.h"
#include "skin/gdiplus_png.h"
#include "support/input.h"
#include "support/screen.h"
#include "support/pump.h"

using namespace testing_support;

namespace {

// A control's window rectangle in the dialog's client coordinates, as {x, y, width, height}.
std::vector<long> Placement(HWND dialog, int id) {
    // ScreenRect gives screen coordinates. Mapping both corners from the screen into the dialog
    // turns them into client positions that can be compared with the layout's pixels.
    RECT r = ScreenRect(::GetDlgItem(dialog, id));
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::wstring Text(HWND dialog, int id) {
    // Holds at most 127 characters plus the terminator.
    wchar_t buffer[128] = {};
    ::GetDlgItemTextW(dialog, id, buffer, 128);
    return buffer;
}

POINT ClientToScreenPoint(HWND hwnd, POINT p) {
    ::ClientToScreen(hwnd, &p);
    return p;
}

struct ConfirmDlgTest : ::testing::Test {
    void SetUp() override {
        testing_support::ArmWatchdog(60000);
        // Starts the pointer in the screen's corner, away from the centred dialog.
        MovePointer({2, 2});
    }
    // Runs the dialog modally; `during` runs inside its loop once it is shown and painted.
    INT_PTR Run(CConfirmDlg& dlg, std::function<void()> during) {
        // DoModal blocks, so the checks can only run as callbacks posted into its loop, retried
        // every 20 ms until the window is visible. The window is then painted at once, and
        // messages are pumped for 100 ms before `during` runs. poll captures itself by reference,
        // which is valid because Run returns only after DoModal does. `during` must end the
        // dialog, or DoModal never returns.
        std::function<void()> poll = [&] {
            if (dlg.m_hWnd && ::IsWindowVisible(dlg.m_hWnd)) {
                ::UpdateWindow(dlg.m_hWnd);
                testing_support::PumpFor(100);
                during();
                return;
            }
            testing_support::PostDelayed(20, poll);
        };
        testing_support::PostDelayed(20, poll);
        return dlg.DoModal();
    }

    fw::CWinApp app;
};

TEST_F(ConfirmDlgTest, GeometryTextsAndFontInBothModes) {
    struct Case {
        int mode;
        const wchar_t* title;
        const wchar_t* question;
    };
    for (const Case& c : {Case{CONFIRM_EXIT_GAME, L"关闭游戏", L"确定要退出游戏吗?"},
                          Case{CONFIRM_CHANGE_SERVER, L"选服", L"是否退出当前游戏，重新选择新服务器?"}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        CConfirmDlg dlg;
        // The default mode is CONFIRM_EXIT_GAME; each case then sets its own mode before DoModal,
        // and that mode chooses the title and the question.
        EXPECT_EQ(dlg.m_nMode, CONFIRM_EXIT_GAME);
        dlg.m_nMode = c.mode;
        INT_PTR result = Run(dlg, [&] {
            HWND h = dlg.m_hWnd;
            const RECT r = ScreenRect(h);
            RECT work{};
            ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            // The dialog is 256 by 110, so centring subtracts half of each size. For example, a
            // 1920 by 1040 work area gives left 960 − 128 = 832 and top 520 − 55 = 465.
            EXPECT_EQ(r.right - r.left, 256);
            EXPECT_EQ(r.bottom - r.top, 110);
            // No main window: centred on the work area.
            EXPECT_EQ(r.left, (work.left + work.right) / 2 - 128);
            EXPECT_EQ(r.top, (work.top + work.bottom) / 2 - 55);

            // Both button windows are 256 pixels wide, while each face is 74 by 26. So the OK
            // window, which starts at x 40, runs on under Cancel from x 140 to 296, and the
            // z-order decides who owns that overlap.
            EXPECT_EQ(Placement(h, IDC_CONFIRM_OK), (std::vector<long>{40, 72, 256, 26}));
            EXPECT_EQ(Placement(h, IDC_CONFIRM_CANCEL), (std::vector<long>{140, 72, 256, 26}));
            EXPECT_EQ(Placement(h, IDC_CONFIRM_TITLE), (std::vector<long>{79, 10, 100, 30}));
            EXPECT_EQ(Placement(h, IDC_CONFIRM_TEXT), (std::vector<long>{28, 34, 200, 66}));
            EXPECT_EQ(dlg.m_btnOK.m_nImageWidth, 74);
            EXPECT_EQ(dlg.m_btnOK.m_nFaceHeight, 26);

            std::vector<int> order; // children from the top of the z-order down
            for (HWND child = ::GetWindow(h, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                order.push_back(::GetDlgCtrlID(child));
            auto pos = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
            EXPECT_LT(pos(IDC_CONFIRM_CANCEL), pos(IDC_CONFIRM_OK)) << "Cancel lies above OK";
            // (200, 80) lies inside both button windows, so the hit test must give Cancel, the
            // upper one.
            const POINT overlap = ClientToScreenPoint(h, {200, 80});
            EXPECT_EQ(::WindowFromPoint(overlap), ::GetDlgItem(h, IDC_CONFIRM_CANCEL));

            EXPECT_EQ(Text(h, IDC_CONFIRM_TITLE), c.title);
            EXPECT_EQ(Text(h, IDC_CONFIRM_TEXT), c.question);

            // Both texts are sized for the panel's pixels (96 DPI), whatever the screen's.
            auto fontOf = [&](HWND window) {
                LOGFONTW lf{};
                ::GetObjectW(
                    reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
                return lf;
            };
            // −16 is 12 points at 96 DPI, since 12 × 96 / 72 = 16, and the negative sign selects
            // character height. The question's 10 points give 10 × 96 / 72 ≈ 13.
            const LOGFONTW title = fontOf(::GetDlgItem(h, IDC_CONFIRM_TITLE));
            EXPECT_STREQ(title.lfFaceName, L"Arial");
            EXPECT_EQ(title.lfHeight, -16) << "12 points at 96 DPI";
            const LOGFONTW question = fontOf(::GetDlgItem(h, IDC_CONFIRM_TEXT));
            const LOGFONTW dialogFont = fontOf(h);
            EXPECT_STREQ(question.lfFaceName, dialogFont.lfFaceName) << "the template's face";
            EXPECT_EQ(question.lfWeight, dialogFont.lfWeight);
            EXPECT_EQ(question.lfHeight, -13) << "the template's 10 points at 96 DPI";

            // The question, wrapped in its control as the control wraps it, ends above the buttons.
            HWND text = ::GetDlgItem(h, IDC_CONFIRM_TEXT);
            // Measures the question with the control's own font and the control's 200-pixel width.
            // DT_CALCRECT only moves the rectangle's bottom, so wrapped.bottom is the height of
            // the wrapped text.
            HDC dc = ::GetDC(text);
            HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(text, WM_GETFONT, 0, 0)));
            RECT wrapped{0, 0, 200, 0};
            ::DrawTextW(dc, c.question, -1, &wrapped, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
            TEXTMETRICW metrics{};
            ::GetTextMetricsW(dc, &metrics);
            ::SelectObject(dc, old);
            ::ReleaseDC(text, dc);
            // Dividing the height by one line's height counts the lines; for example, 32 / 16 = 2.
            // The control starts at y 34, so the text may be at most 38 pixels tall to stay above
            // the buttons at y 72.
            EXPECT_LE(wrapped.bottom / metrics.tmHeight, 2) << "at most two lines";
            EXPECT_LE(34 + wrapped.bottom, 72) << "clear of the buttons at y = 72";
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(ConfirmDlgTest, IsCentredOverTheMainWindowWhichItDisables) {
    fw::CDialogEx owner;
    ASSERT_TRUE(owner.Create(IDD_LOGIN_SKIN, nullptr));
    // The owner spans 100–600 by 100–400, so its centre is (350, 250). Subtracting half of 256 by
    // 110 puts the dialog at (222, 195).
    owner.MoveWindow(100, 100, 500, 300, TRUE);
    owner.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &owner;
    CConfirmDlg dlg;
    Run(dlg, [&] {
        const RECT r = ScreenRect(dlg.m_hWnd);
        EXPECT_EQ(r.left, 350 - 128);
        EXPECT_EQ(r.top, 250 - 55);
        EXPECT_EQ(::GetWindow(dlg.m_hWnd, GW_OWNER), owner.m_hWnd);
        EXPECT_FALSE(::IsWindowEnabled(owner.m_hWnd));
        dlg.EndDialog(IDOK);
    });
    // The owner is disabled while the modal run lasts and must be enabled again once DoModal has
    // returned.
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    // Cleared before owner goes out of scope, so the app keeps no pointer to a destroyed window.
    app.m_pMainWnd = nullptr;
}

// Compares screen pixels with the sources the dialog paints from: the panel bitmap, selected into
// a memory DC, and each button's PNG strip, through DrawnPixel.
TEST_F(ConfirmDlgTest, PaintsThePanelTheButtonFacesAndWhiteTexts) {
    GdiplusSession gdiplus;
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    std::unique_ptr<Gdiplus::Image> okStrip = LoadPngImage(module, IDR_PNG_CONFIRM_OK);
    std::unique_ptr<Gdiplus::Image> cancelStrip = LoadPngImage(module, IDR_PNG_CONFIRM_CANCEL);
    ASSERT_TRUE(okStrip && cancelStrip);
    fw::CBitmap panel;
    ASSERT_TRUE(panel.LoadBitmap(IDB_CONFIRM_BACK));
    fw::UniqueMemoryDc panelDc(::CreateCompatibleDC(nullptr));
    fw::SelectGuard select(panelDc.get(), panel.GetSafeHandle());
    auto panelAt = [&](int x, int y) { return ::GetPixel(panelDc.get(), x, y); };
    constexpr COLORREF kWhite = RGB(255, 255, 255);

    CConfirmDlg dlg;
    Run(dlg, [&] {
        HWND h = dlg.m_hWnd;
        auto onScreen = [&](int x, int y) {
            const POINT p = ClientToScreenPoint(h, {x, y});
            return ScreenPixel(p.x, p.y);
        };
        // (120, 85) and (235, 85) lie inside the OK and Cancel windows but past their 74-pixel
        // faces. The button windows must show the panel there, not a face or a fill.
        for (POINT p : {POINT{3, 3}, POINT{128, 60}, POINT{250, 105}, POINT{120, 85}, POINT{235, 85}})
            EXPECT_EQ(onScreen(p.x, p.y), panelAt(p.x, p.y)) << "panel at " << p.x << "," << p.y;
        // Face 0 of each strip at the buttons' top-left corners.
        for (POINT p : {POINT{2, 2}, POINT{37, 13}, POINT{20, 10}, POINT{73, 25}}) {
            // The faces are drawn at (40, 72) and (140, 72). Samples up to (73, 25) stay inside a
            // 74 by 26 face.
            EXPECT_EQ(onScreen(40 + p.x, 72 + p.y), DrawnPixel(okStrip.get(), p.x, p.y))
                << "OK face at " << p.x << "," << p.y;
            EXPECT_EQ(onScreen(140 + p.x, 72 + p.y), DrawnPixel(cancelStrip.get(), p.x, p.y))
                << "Cancel face at " << p.x << "," << p.y;
        }
        // Both texts are drawn in white over a copy of the panel.
        for (auto [id, rect] : {std::pair{IDC_CONFIRM_TITLE, RECT{79, 10, 179, 40}},
                                std::pair{IDC_CONFIRM_TEXT, RECT{28, 34, 228, 100}}}) {
            // The panel has no white pixels inside these rectangles, so every white pixel on
            // screen must be text. The pixel one in from the corner checks that the control's
            // background is the panel, not a plain fill.
            int white = 0, panelWhite = 0;
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x) {
                    white += onScreen(x, y) == kWhite;
                    panelWhite += panelAt(x, y) == kWhite;
                }
            EXPECT_GT(white, 20) << "control " << id;
            EXPECT_EQ(panelWhite, 0) << "the panel itself has no white there";
            EXPECT_EQ(onScreen(rect.left + 1, rect.top + 2), panelAt(rect.left + 1, rect.top + 2))
                << "control " << id << " shows the panel behind its text";
        }
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(ConfirmDlgTest, ClicksOnTheButtonWindowsEndIt) {
    // x 120 and x 230 lie past the faces but inside the button windows. x 230 and x 170 fall in
    // the overlap, where Cancel is on top. Each click ends its own fresh dialog.
    for (auto [point, expected] : {std::pair{POINT{120, 80}, IDOK},
                                   std::pair{POINT{230, 80}, IDCANCEL},
                                   std::pair{POINT{60, 85}, IDOK},
                                   std::pair{POINT{170, 85}, IDCANCEL}}) {
        SCOPED_TRACE(testing::Message() << "click at " << point.x << "," << point.y);
        CConfirmDlg dlg;
        // A C++17 lambda cannot capture a structured binding, hence the init-capture.
        INT_PTR result = Run(dlg, [&, p = point] {
            MovePointer(ClientToScreenPoint(dlg.m_hWnd, p));
            Click();
        });
        EXPECT_EQ(result, expected);
    }
}

// The keys go through the real input queue, so the dialog must be in the foreground first. For
// Alt+F4, Alt is held down while F4 goes down and up.
TEST_F(ConfirmDlgTest, EnterGivesOkEscapeAndAltF4GiveCancel) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<WORD, bool>> keys;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"Enter", {{VK_RETURN, true}, {VK_RETURN, false}}, IDOK},
        {"Esc", {{VK_ESCAPE, true}, {VK_ESCAPE, false}}, IDCANCEL},
        {"Alt+F4", {{VK_MENU, true}, {VK_F4, true}, {VK_F4, false}, {VK_MENU, false}}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConfirmDlg dlg;
        INT_PTR result = Run(dlg, [&] {
            // ASSERT returns only from this lambda, not from the test, so when it fails no keys
            // are sent.
            ASSERT_EQ(::GetForegroundWindow(), dlg.m_hWnd);
            Keys(c.keys);
        });
        EXPECT_EQ(result, c.expected);
    }
}

// Another popup is made active, and then the dialog is repainted synchronously. The test expects
// painting to make the dialog active again.
TEST_F(ConfirmDlgTest, RepaintActivatesItAgain) {
    CConfirmDlg dlg;
    HWND other = nullptr;
    bool otherWasActive = false;
    bool activeAfterRepaint = false;
    Run(dlg, [&] {
        other = ::CreateWindowExW(0,
                                  L"STATIC",
                                  L"",
                                  WS_POPUP | WS_VISIBLE,
                                  10,
                                  10,
                                  50,
                                  50,
                                  nullptr,
                                  nullptr,
                                  ::GetModuleHandleW(nullptr),
                                  nullptr);
        ::SetActiveWindow(other);
        otherWasActive = ::GetActiveWindow() == other;
        ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        activeAfterRepaint = ::GetActiveWindow() == dlg.m_hWnd;
        dlg.EndDialog(IDOK);
    });
    ::DestroyWindow(other);
    EXPECT_TRUE(otherWasActive);
    EXPECT_TRUE(activeAfterRepaint);
}

} // namespace
