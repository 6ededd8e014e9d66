/*
 * Answers a confirmation dialog by polling this thread's windows from a delayed timer action, so
 * it works while the dialog's own modal loop is running.
 */
#include "support/confirmation.h"

#include <memory>
#include <utility>

#include "resource.h"
#include "support/pump.h"

namespace testing_support {

namespace {
// The yes button of a visible confirmation (a dialog with the button and no browser).
BOOL CALLBACK FindYesButton(HWND hwnd, LPARAM out) {
    HWND yes = ::GetDlgItem(hwnd, IDC_CONFIRM_OK);
    if (!::IsWindowVisible(hwnd) || !yes || ::GetDlgItem(hwnd, IDC_BROWSER)) return TRUE;
    *reinterpret_cast<HWND*>(out) = yes;
    return FALSE;
}
} // namespace

void PressYesWhenAsked(std::function<void(HWND question)> seen) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, seen = std::move(seen)] {
        HWND yes = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindYesButton, reinterpret_cast<LPARAM>(&yes));
        if (!yes) {
            PostDelayed(50, *poll);
            return;
        }
        HWND question = ::GetParent(yes);
        if (seen) seen(question);
        ::PostMessageW(
            question, WM_COMMAND, MAKEWPARAM(IDC_CONFIRM_OK, BN_CLICKED), reinterpret_cast<LPARAM>(yes));
        *poll = nullptr;
    };
    PostDelayed(100, *poll);
}

} // namespace testing_support
