// What the login window tests share: the application object with OLE, the launcher's
// control-container manager and external object, and a modal run of the login window
// whose steps run inside its own message loop.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "app/login_app.h"
#include "browser/custom_occ_manager.h"
#include "browser/imp_idispatch.h"
#include "login/login_active_dlg.h"
#include "login/login_dlg.h"
#include "support/pump.h"

namespace login_test {

struct LoginFixture : ::testing::Test {
    void SetUp() override;
    void TearDown() override;

    // Runs the login window modally as the application does; `during` runs inside its
    // loop once both windows are visible and must end the loop. Afterwards the page
    // window object and the game window are deleted, as the application does.
    INT_PTR Run(const std::function<void(CLoginDlg&)>& during);

    CLoginApp app;
    CImpIDispatch external;
    CCustomOccManager manager;
};

using testing_support::PumpFramework;
using testing_support::PumpFrameworkUntil;

// The WM_QUIT code waiting in this thread's queue, or -1 when none waits.
int TakeQuitCode();

// Navigates the browser with the four optional arguments empty.
void NavigatePlain(CWebBrowser2& browser, const std::wstring& url);

// Counts WM_MOVE messages per window while alive.
class MoveCounter {
public:
    MoveCounter();
    ~MoveCounter();
    MoveCounter(const MoveCounter&) = delete;
    MoveCounter& operator=(const MoveCounter&) = delete;
    int CountFor(HWND hwnd) const;
    void Reset();
};

std::string Narrow(const std::wstring& text);

} // namespace login_test
