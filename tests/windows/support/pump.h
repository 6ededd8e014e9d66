// Message pumping for tests: run the thread's queue until a condition holds or a
// deadline passes, so a test never hangs on a window that does not answer.
#pragma once

#include <windows.h>

#include <functional>

namespace testing_support {

// Dispatches messages until done() is true or timeoutMs passes. Returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Dispatches whatever is queued now, for about ms milliseconds.
void PumpFor(DWORD ms);

// The same through the framework's loop step, as the launcher's own loops run: every
// message goes through PreTranslateMessage (dialog keys, tooltips). A WM_QUIT is left in
// the queue for the caller or an enclosing modal loop.
bool PumpFrameworkUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
void PumpFramework(DWORD ms);

// Runs action on this thread's queue after delayMs, from inside whatever message
// loop is running then (a modal loop included).
void PostDelayed(DWORD delayMs, std::function<void()> action);

// Ends the process with exit code 3 if the test is still running after ms
// milliseconds: a stuck modal loop must never hang the suite.
void ArmWatchdog(DWORD ms);

} // namespace testing_support
