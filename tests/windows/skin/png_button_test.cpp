// The four-state PNG button on a real dialog: faces read back from the screen, hover and
// press from real pointer input, clicks, cursor and sizing.
#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/dialog.h"
#include "skin/png_button.h"
#include "support/input.h"
#include "support/screen.h"
#include "skin_test_ids.h"
#include "support/pump.h"

using namespace testing_support;

namespace {

// A magenta dialog makes any unpainted button pixel read as kBackground; kFaces are the colours
// the tests expect for faces 0 to 3, from the top of each strip down.
constexpr COLORREF kBackground = RGB(255, 0, 255);
constexpr COLORREF kFaces[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128)};
// Screen position of the host dialog; the button rects set in SetUp are relative to its client
// area.
constexpr POINT kHostOrigin{100, 100};

// A dialog whose two buttons are attached as CPngButton through DDX_Control, painted magenta and
// counting button A's clicks and double-clicks.
class ButtonHost : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    ButtonHost() : fw::CDialogEx(IDD_BUTTONS) { background.CreateSolidBrush(kBackground); }
    void DoDataExchange(fw::CDataExchange* dx) override {
        fw::DDX_Control(dx, IDC_BUTTON_A, a);
        fw::DDX_Control(dx, IDC_BUTTON_B, b);
    }
    // Only the dialog's own background gets the magenta brush; controls keep the base class
    // handling.
    HBRUSH OnCtlColor(fw::CDC* dc, fw::CWnd* wnd, UINT type) {
        return type == CTLCOLOR_DLG ? static_cast<HBRUSH>(background)
                                    : fw::CDialogEx::OnCtlColor(dc, wnd, type);
    }
    void OnClickedA() { ++clicksA; }
    void OnDoubleClickedA() { ++doubleClicksA; }

    CPngButton a, b;
    fw::CBrush background;
    int clicksA = 0;
    int doubleClicksA = 0;
};

// The entry without a notification code is the one the tests count as clicks; the BN_DOUBLECLICKED
// entry is counted on its own.
FW_MESSAGE_MAP(ButtonHost, fw::CDialogEx) = {
    fw::map::Command<IDC_BUTTON_A, &ButtonHost::OnClickedA>(),
    fw::map::Command<IDC_BUTTON_A, &ButtonHost::OnDoubleClickedA, BN_DOUBLECLICKED>(),
    fw::map::CtlColor<&ButtonHost::OnCtlColor>(),
};

// The pointer is parked at (5, 5) before the dialog appears so no hover starts early; a at (20,
// 20) and b at (30, 30), both 50 x 40, overlap, so which one lies on top can be seen.
struct PngButtonTest : ::testing::Test {
    void SetUp() override {
        testing_support::ArmWatchdog(60000);
        ASSERT_TRUE(gdiplus.ok());
        MovePointer({5, 5}); // away from everything the tests create
        ASSERT_TRUE(host.Create(IDD_BUTTONS, nullptr));
        host.MoveWindow(kHostOrigin.x, kHostOrigin.y, 300, 200, TRUE);
        host.a.MoveWindow(20, 20, 50, 40, TRUE);
        host.b.MoveWindow(30, 30, 50, 40, TRUE);
        host.ShowWindow(SW_SHOWNOACTIVATE);
        ::UpdateWindow(host.m_hWnd);
    }
    // The button's face on screen, checked at its corners and centre.
    void ExpectFace(const CPngButton& button, COLORREF colour) {
        // Samples the centre, the top-left pixel and the bottom-right pixel of the face, which is
        // image width by face height and can be smaller than the window. It pumps until all three
        // match and then expects each, so a timeout reports every wrong point relative to the
        // button.
        const RECT r = ScreenRect(button.m_hWnd);
        const int w = button.m_nImageWidth, f = button.m_nFaceHeight;
        const POINT points[] = {
            {r.left + w / 2, r.top + f / 2}, {r.left, r.top}, {r.left + w - 1, r.top + f - 1}};
        testing_support::PumpUntil([&] {
            for (POINT p : points)
                if (ScreenPixel(p.x, p.y) != colour) return false;
            return true;
        });
        for (POINT p : points)
            EXPECT_EQ(ScreenPixel(p.x, p.y), colour) << "at " << p.x - r.left << "," << p.y - r.top;
    }
    // A pointer target on the painted face rather than on the centre of a possibly larger window.
    POINT FaceCentre(const CPngButton& button) {
        const RECT r = ScreenRect(button.m_hWnd);
        return {r.left + button.m_nImageWidth / 2, r.top + button.m_nFaceHeight / 2};
    }

    GdiplusSession gdiplus;
    fw::CWinApp app;
    ButtonHost host;
};

// Giving b an image must resize it to one face in place at (30, 30) and lift it above a, which the
// template puts on top.
TEST_F(PngButtonTest, SetPngImageSizesToOneFaceInPlaceAndRaisesTheButton) {
    ASSERT_EQ(::GetWindow(host.m_hWnd, GW_CHILD), host.a.m_hWnd) << "the template's first item starts on top";
    host.b.SetPngImage(IDP_STRIP_20X122);
    EXPECT_EQ(host.b.m_nImageWidth, 20);
    EXPECT_EQ(host.b.m_nImageHeight, 122);
    // Consistent with a quarter of the strip height: 122 / 4 gives 30, leaving rows 120 and 121
    // unused, and 80 / 4 gives the 20 checked for a below.
    EXPECT_EQ(host.b.m_nFaceHeight, 30);
    RECT r = ScreenRect(host.b.m_hWnd);
    EXPECT_EQ(r.left, kHostOrigin.x + 30);
    EXPECT_EQ(r.top, kHostOrigin.y + 30);
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_EQ(r.bottom - r.top, 30);
    EXPECT_EQ(::GetWindow(host.m_hWnd, GW_CHILD), host.b.m_hWnd);

    host.a.SetPngImage(IDP_STRIP_20X80);
    r = ScreenRect(host.a.m_hWnd);
    EXPECT_EQ(r.left, kHostOrigin.x + 20);
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_EQ(::GetWindow(host.m_hWnd, GW_CHILD), host.a.m_hWnd) << "the image set last lies on top";
    // SetPngImage also makes the button owner-drawn, which is how it paints its face.
    EXPECT_TRUE(host.a.GetStyle() & BS_OWNERDRAW);
}

// Both strips, enabled and disabled, walk through normal, hover, pressed, pressed after the
// pointer leaves, and released; the fourth, grey face must never appear, even when disabled.
TEST_F(PngButtonTest, EachStateShowsItsFaceAndTheFourthFaceNever) {
    struct Case {
        UINT strip;
        bool enabled;
    };
    for (const Case& c : {Case{IDP_STRIP_20X80, true},
                          Case{IDP_STRIP_20X122, true},
                          Case{IDP_STRIP_20X80, false},
                          Case{IDP_STRIP_20X122, false}}) {
        SCOPED_TRACE(testing::Message() << "strip " << c.strip << (c.enabled ? " enabled" : " disabled"));
        CPngButton& button = host.a;
        button.SetPngImage(c.strip);
        button.EnableWindow(c.enabled);
        // Widening the window after SetPngImage checks that painting stays within the face; the
        // two background checks at the end of the loop rely on it.
        button.MoveWindow(20, 20, 120, 40, TRUE); // larger than the face, as owners do
        ::UpdateWindow(host.m_hWnd);
        {
            SCOPED_TRACE("normal");
            ExpectFace(button, kFaces[0]);
        }
        {
            SCOPED_TRACE("hover");
            // Hover and leave are sent straight to the button, so its state changes without moving
            // the real pointer.
            button.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(1, 1));
            ExpectFace(button, kFaces[1]);
        }
        {
            SCOPED_TRACE("pressed while hovering");
            button.SendMessage(BM_SETSTATE, TRUE);
            ExpectFace(button, kFaces[2]);
        }
        {
            // Leaving while pressed keeps the pressed face: pressed wins over the loss of hover.
            SCOPED_TRACE("pressed after leaving");
            button.SendMessage(WM_MOUSELEAVE);
            ExpectFace(button, kFaces[2]);
        }
        {
            SCOPED_TRACE("released");
            button.SendMessage(BM_SETSTATE, FALSE);
            ExpectFace(button, kFaces[0]);
        }
        const RECT r = ScreenRect(button.m_hWnd);
        // (60, 10) lies right of the 20-wide face and (10, 35) below a face of at most 30 rows,
        // both inside the 120 x 40 window.
        EXPECT_EQ(ScreenPixel(r.left + 60, r.top + 10), kBackground) << "only the face is painted";
        EXPECT_EQ(ScreenPixel(r.left + 10, r.top + 35), kBackground);
    }
}

// b is hidden because it overlaps a's face. Hover must set both m_bHover and m_bTracking, a
// release counts one click and goes back to the hover face, moving away clears both flags, and a
// second visit must arm tracking again.
TEST_F(PngButtonTest, RealPointerHoversPressesClicksAndLeaves) {
    host.a.SetPngImage(IDP_STRIP_20X80);
    host.b.ShowWindow(SW_HIDE);
    ::UpdateWindow(host.m_hWnd);
    ExpectFace(host.a, kFaces[0]);

    MovePointer(FaceCentre(host.a));
    ExpectFace(host.a, kFaces[1]);
    EXPECT_TRUE(host.a.m_bHover);
    EXPECT_TRUE(host.a.m_bTracking);

    PressLeft(true);
    ExpectFace(host.a, kFaces[2]);
    PressLeft(false);
    ExpectFace(host.a, kFaces[1]);
    EXPECT_EQ(host.clicksA, 1);

    MovePointer({kHostOrigin.x + 200, kHostOrigin.y + 150});
    ExpectFace(host.a, kFaces[0]);
    EXPECT_FALSE(host.a.m_bTracking);
    EXPECT_FALSE(host.a.m_bHover);

    SCOPED_TRACE("the next visit arms tracking again");
    MovePointer(FaceCentre(host.a));
    ExpectFace(host.a, kFaces[1]);
}

// Down, up, double-click, up sent directly: the button must turn the double-click into a second
// click, so the owner counts 2 clicks and never sees BN_DOUBLECLICKED.
TEST_F(PngButtonTest, DoubleClickGivesTwoClicks) {
    host.a.SetPngImage(IDP_STRIP_20X80);
    // The message sequence of a double-click.
    const LPARAM at = MAKELPARAM(5, 5);
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        host.a.SendMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    // Gives notifications posted to the dialog time to arrive before the counts are read.
    testing_support::PumpFor(50);
    EXPECT_EQ(host.clicksA, 2);
    EXPECT_EQ(host.doubleClicksA, 0);
}

// The hand must show anywhere in the enlarged 120 x 40 window, not only on the face; before each
// point the pointer visits the dialog at (350, 250) so a change back to the hand is seen.
TEST_F(PngButtonTest, HandCursorOverTheWholeEnlargedWindow) {
    host.a.SetPngImage(IDP_STRIP_20X80);
    host.b.ShowWindow(SW_HIDE);
    host.a.MoveWindow(20, 20, 120, 40, TRUE);
    const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
    const RECT r = ScreenRect(host.a.m_hWnd);
    for (POINT p :
         {POINT{r.left + 5, r.top + 5}, POINT{r.left + 100, r.top + 30}, POINT{r.right - 1, r.bottom - 1}}) {
        MovePointer({kHostOrigin.x + 250, kHostOrigin.y + 150});
        EXPECT_NE(::GetCursor(), hand) << "the dialog itself shows its own cursor";
        MovePointer(p);
        // Stops the test if the point does not land on the button, since then the cursor check
        // would test another window.
        ASSERT_EQ(::WindowFromPoint(p), host.a.m_hWnd);
        EXPECT_EQ(::GetCursor(), hand) << "at " << p.x - r.left << "," << p.y - r.top;
    }
}

// With no image, the button keeps the owner's 50 x 40, paints neither face nor border even while
// hovered, and a real click still counts.
TEST_F(PngButtonTest, ButtonWithoutAnImagePaintsNothingAndStillClicks) {
    host.a.SetPngImage(IDP_MISSING);
    host.b.ShowWindow(SW_HIDE);
    EXPECT_EQ(host.a.m_pImage, nullptr);
    RECT r = ScreenRect(host.a.m_hWnd);
    EXPECT_EQ(r.right - r.left, 50) << "the size stays as the owner set it";
    EXPECT_EQ(r.bottom - r.top, 40);
    ::RedrawWindow(
        host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    host.a.SendMessage(WM_MOUSEHOVER);
    ::UpdateWindow(host.a.m_hWnd);
    testing_support::PumpFor(100);
    EXPECT_EQ(ScreenPixel(r.left + 25, r.top + 20), kBackground);
    EXPECT_EQ(ScreenPixel(r.left + 1, r.top + 1), kBackground) << "no border either";

    MovePointer({r.left + 25, r.top + 20});
    PressLeft(true);
    PressLeft(false);
    EXPECT_TRUE(testing_support::PumpUntil([&] { return host.clicksA == 1; }));
}

// An undecodable strip still leaves an image object, but its 0 x 0 size shrinks the button to 0 x
// 0.
TEST_F(PngButtonTest, UndecodableStripShrinksTheButtonToNothing) {
    host.b.SetPngImage(IDP_NOT_A_PNG);
    ASSERT_NE(host.b.m_pImage, nullptr);
    const RECT r = ScreenRect(host.b.m_hWnd);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
}

} // namespace
