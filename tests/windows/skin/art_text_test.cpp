// Text sized for the artwork: on a 96-DPI screen the art's fonts and sizes are the
// dialog's own.
#include <gtest/gtest.h>

#include <windows.h>

#include "framework/handles.h"
#include "skin/art_text.h"
#include "skin_test_ids.h"
#include "support/pump.h"

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct OwnedDialog {
    explicit OwnedDialog(UINT id)
        : hwnd(::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), nullptr,
                                    PlainDialogProc, 0)) {}
    ~OwnedDialog() {
        if (hwnd) ::DestroyWindow(hwnd);
    }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;
    HWND hwnd;
};

int ScreenDpi() {
    fw::WindowDc screen = fw::WindowDc::Client(nullptr);
    return ::GetDeviceCaps(screen.get(), LOGPIXELSY);
}

// At the art's own resolution nothing is rescaled: the art font is the dialog's font and
// every control keeps the size its template gives it.
TEST(ArtText, At96DpiTheArtSizesAreTheTemplatesOwn) {
    testing_support::ArmWatchdog(30000);
    ASSERT_EQ(ScreenDpi(), skin::kArtDpi) << "the bench's screen is a 96-DPI one";
    for (UINT templateId : {IDD_ART_TEXT_SONG, IDD_ART_TEXT_SHELL}) {
        SCOPED_TRACE(templateId);
        OwnedDialog dialog(templateId);
        ASSERT_NE(dialog.hwnd, nullptr);

        fw::CFont art;
        ASSERT_TRUE(skin::CreateArtDialogFont(art, dialog.hwnd));
        LOGFONTW own{}, made{};
        ::GetObjectW(
            reinterpret_cast<HFONT>(::SendMessageW(dialog.hwnd, WM_GETFONT, 0, 0)), sizeof own, &own);
        ::GetObjectW(static_cast<HFONT>(art), sizeof made, &made);
        EXPECT_EQ(made.lfHeight, own.lfHeight);
        EXPECT_STREQ(made.lfFaceName, own.lfFaceName);
        EXPECT_EQ(made.lfCharSet, own.lfCharSet);

        for (int id : {IDC_ART_WIDE, IDC_ART_SQUARE, IDC_ART_ODD}) {
            HWND control = ::GetDlgItem(dialog.hwnd, id);
            ASSERT_NE(control, nullptr);
            RECT placed{};
            ::GetWindowRect(control, &placed);
            const SIZE size = skin::ArtControlSize(dialog.hwnd, control, art);
            EXPECT_EQ(size.cx, placed.right - placed.left) << "control " << id;
            EXPECT_EQ(size.cy, placed.bottom - placed.top) << "control " << id;
        }
    }
}

} // namespace
