// A dialog that shows itself (m_bShowsItself): neither its template's WS_VISIBLE nor the
// modal run shows it; what its own code did during creation is what the screen keeps.
#include <gtest/gtest.h>

#include <string>

#include "framework/app.h"
#include "framework/dialog.h"
#include "support/pump.h"

using testing_support::PostDelayed;

namespace {

constexpr UINT kVisibleTemplate = 9001; // WS_POPUP | WS_VISIBLE | WS_CAPTION, three controls
constexpr UINT kHiddenTemplate = 9002;  // WS_POPUP only

// What the dialog's own OnInitDialog does about its visibility.
enum class Init { Nothing, Show, ShowThenHide };

class ProbeDialog : public fw::CDialogEx {
public:
    ProbeDialog(UINT templateId, bool showsItself, Init init) : fw::CDialogEx(templateId), m_init(init) {
        m_bShowsItself = showsItself;
    }
    BOOL OnInitDialog() override {
        fw::CDialogEx::OnInitDialog();
        if (m_init != Init::Nothing) ShowWindow(SW_SHOWNORMAL);
        // As the hand-off hides the login window when a game address comes during its start.
        if (m_init == Init::ShowThenHide) ShowWindow(SW_HIDE);
        return TRUE;
    }

private:
    Init m_init;
};

struct Case {
    const char* name;
    UINT templateId;
    bool showsItself;
    Init init;
    bool visible; // once creation is over (the modal run's loop, or after Create)
};

const Case kCases[] = {
    {"visible template", kVisibleTemplate, false, Init::Nothing, true},
    {"visible template, shows itself, shows nothing", kVisibleTemplate, true, Init::Nothing, false},
    {"visible template, shows itself", kVisibleTemplate, true, Init::Show, true},
    {"visible template, shows itself, hidden during creation",
     kVisibleTemplate,
     true,
     Init::ShowThenHide,
     false},
    {"hidden template, shows itself, hidden during creation",
     kHiddenTemplate,
     true,
     Init::ShowThenHide,
     false},
};

struct ShowsItself : ::testing::Test {
    void SetUp() override { testing_support::ArmWatchdog(60000); }
    fw::CWinApp app;
};

TEST_F(ShowsItself, TheModalRunShowsOnlyADialogThatDoesNotShowItself) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProbeDialog dlg(c.templateId, c.showsItself, c.init);
        bool seen = false, visible = false;
        PostDelayed(50, [&] {
            seen = true;
            visible = ::IsWindowVisible(dlg.m_hWnd) != FALSE;
            dlg.EndDialog(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(seen);
        EXPECT_EQ(visible, c.visible);
    }
    // Without showing itself, a dialog its creation left hidden is shown by the run.
    ProbeDialog plain(kHiddenTemplate, false, Init::ShowThenHide);
    bool visible = false;
    PostDelayed(50, [&] {
        visible = ::IsWindowVisible(plain.m_hWnd) != FALSE;
        plain.EndDialog(IDOK);
    });
    plain.DoModal();
    EXPECT_TRUE(visible);
}

TEST_F(ShowsItself, AModelessDialogIsMadeWithoutItsTemplatesVisibleStyleButOtherwiseAsItSays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProbeDialog dlg(c.templateId, c.showsItself, c.init);
        ASSERT_TRUE(dlg.Create(c.templateId, nullptr));
        EXPECT_EQ(::IsWindowVisible(dlg.m_hWnd) != FALSE, c.visible);
        if (c.templateId == kVisibleTemplate) {
            // The rest of the template is as written: style, caption and controls.
            EXPECT_TRUE(dlg.GetStyle() & WS_CAPTION);
            EXPECT_EQ(dlg.GetWindowText(), L"fw test");
            EXPECT_NE(::GetDlgItem(dlg.m_hWnd, IDOK), nullptr);
            EXPECT_NE(::GetDlgItem(dlg.m_hWnd, 1002), nullptr);
        }
        ::DestroyWindow(dlg.m_hWnd);
    }
}

} // namespace
