// The game window when its window cannot be made (no template 131 in this program).
#include <gtest/gtest.h>

#include <windows.h>

#include "app/login_app.h"
#include "game/game_dialog.h"
#include "support/poisoned.h"
#include "support/pump.h"

namespace {

// Callback for EnumThreadWindows: adds one to the int that lp points at and returns TRUE, so every
// window of the thread is counted.
BOOL CALLBACK CountWindow(HWND, LPARAM lp) {
    ++*reinterpret_cast<int*>(lp);
    return TRUE;
}

TEST(GameWindowCreation, FailureLeavesNoObjectNoPointerAndNoWindow) {
    testing_support::ArmWatchdog(30000);
    CLoginApp app;
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    // The next delete of a block the size of CGameDialog is quarantined, so the checks below can
    // see that the failed creation deleted its object and that nothing wrote to it afterwards.
    testing_support::QuarantineNextDelete(sizeof(CGameDialog));
    EXPECT_EQ(GetOrCreateGameDialog(), nullptr);
    EXPECT_EQ(app.m_pGameDlg, nullptr);
    EXPECT_TRUE(testing_support::QuarantinedSomething()) << "the object made for the window is deleted";
    EXPECT_TRUE(testing_support::QuarantineUntouched());
    int windows = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&windows));
    EXPECT_EQ(windows, 0);
    app.LeaveGame(); // nothing to tear down
    EXPECT_EQ(app.m_pGameDlg, nullptr);
    ::OleUninitialize();
}

} // namespace
