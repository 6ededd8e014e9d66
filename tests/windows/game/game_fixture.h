// What the game window tests share: the application object with its control-container
// manager and a login window as the main window, the hand-off that shows the game window,
// a message pump that goes through the framework's pre-translation (the tooltip and the
// Enter/Esc rule live there), and real input aimed at the window's own geometry.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "app/login_app.h"
#include "browser/custom_occ_manager.h"
#include "browser/imp_idispatch.h"
#include "game/game_dialog.h"
#include "login/login_dlg.h"
#include "support/pump.h"
#include "support/shell_state.h"

namespace game_test {

RECT WorkArea();
// The primary screen, as the desktop window's client rectangle.
RECT Desktop();
// A child window's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND child);
RECT Rect(int left, int top, int width, int height);
POINT ScreenPoint(HWND hwnd, POINT client);
POINT Centre(HWND hwnd);

// Framework pumping: every message goes through PreTranslateMessage as in the launcher.
inline bool Pump(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    return testing_support::PumpFrameworkUntil(done, timeoutMs);
}
inline void PumpFor(DWORD ms) { testing_support::PumpFramework(ms); }
// Pumps until the thread's WM_QUIT comes and returns its code; -1 when none came.
int TakeQuitCode(DWORD timeoutMs);

// Real input at screen points (testing_support::MovePointer moves the pointer).
void ClickAt(POINT p);
void DoubleClickAt(POINT p);
void PressKey(WORD vk);

using testing_support::HotKeyIsFree;
using testing_support::TrayIconExists;
using testing_support::TrayIconOf;

// The pointer moved onto the close button, as a player's would be: returns the tooltip
// control that this brings (null when none came).
HWND PointAtTheCaptionForTooltips(CGameDialog& g);

// A visible confirmation dialog of this thread, or null.
HWND FindConfirmation();
// From inside the next modal loop: waits for the confirmation, checks its question, then
// answers it with a real click on yes or no. *asked records whether it appeared.
void AnswerConfirmation(bool yes, const wchar_t* question, bool* asked);

// Pixels of the title bar texture (bitmap 136) at row y.
COLORREF TextureAt(int y);

struct GameWindowTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    // The hand-off: the game window is made (or found), shown, activated and the login
    // window hidden; returns once the window is on screen and painted.
    CGameDialog& Enter();
    // Waits until the game window is at `rect` (screen) and idle.
    bool WaitForRect(const RECT& rect);

    CLoginApp app;
    CImpIDispatch external;
    CCustomOccManager manager;
    CLoginDlg* login = nullptr;
};

} // namespace game_test
