// The framework's one message loop step, shared by CWinApp::Run and every modal loop.
#pragma once

#include <windows.h>

namespace fw {

// Retrieves one message and records it as the application's current one; walks
// PreTranslateMessage from the window it is for up to that window's top-level window
// (dialogs run IsDialogMessage there), then dispatches it. Returns false for WM_QUIT
// (or a failed GetMessage), after posting the quit again with the same code so that
// every enclosing loop ends too.
bool PumpOneMessage();

// Runs the loop while keepGoing() holds. Returns false when WM_QUIT ended it.
template <typename F> bool PumpMessagesWhile(const F& keepGoing) {
    while (keepGoing())
        if (!PumpOneMessage()) return false;
    return true;
}

// Waits until `object` is signalled, answering meanwhile the messages other threads send
// to this thread's windows (nothing posted is taken from the queue): a thread waited for
// may itself be waiting on such a send.
void WaitAnsweringSentMessages(HANDLE object) noexcept;

} // namespace fw
