/*
 * Pumps the current thread's queue in two ways: directly with TranslateMessage and
 * DispatchMessageW, or through fw::PumpOneMessage. Each way is bounded by a tick-count deadline
 * and waits at most 10 ms in MsgWaitForMultipleObjects between checks. PostDelayed keeps its
 * actions in one map keyed by thread-timer id, from which RunDelayed takes one entry at a time.
 */
#include "support/pump.h"

#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "framework/message_loop.h"

namespace testing_support {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        // At the deadline the result is done() read once more, so a condition met by the last
        // dispatch still counts.
        if (::GetTickCount64() >= deadline) return done();
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return done();
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done()) break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(DWORD ms) {
    const ULONGLONG deadline = ::GetTickCount64() + ms;
    // The extra second of timeout keeps PumpUntil from giving up before the deadline condition
    // turns true.
    PumpUntil([&] { return ::GetTickCount64() >= deadline; }, ms + 1000);
}

bool PumpFrameworkUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        if (::GetTickCount64() >= deadline) return done();
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_QUIT) return done();
            fw::PumpOneMessage();
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    return true;
}

void PumpFramework(DWORD ms) {
    const ULONGLONG deadline = ::GetTickCount64() + ms;
    PumpFrameworkUntil([&] { return ::GetTickCount64() >= deadline; }, ms + 1000);
}

namespace {
std::map<UINT_PTR, std::function<void()>>& PendingActions() {
    static std::map<UINT_PTR, std::function<void()>> actions;
    return actions;
}

void CALLBACK RunDelayed(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    auto& actions = PendingActions();
    auto it = actions.find(id);
    if (it == actions.end()) return;
    // The action is moved out and erased before the call, so it can post further delayed actions,
    // as a poll that reschedules itself does.
    std::function<void()> action = std::move(it->second);
    actions.erase(it);
    action();
}
} // namespace

void PostDelayed(DWORD delayMs, std::function<void()> action) {
    // A thread timer fires from any message loop on this thread, modal ones included.
    const UINT_PTR id = ::SetTimer(nullptr, 0, delayMs, &RunDelayed);
    PendingActions()[id] = std::move(action);
}

void ArmWatchdog(DWORD ms) {
    std::thread([ms] {
        ::Sleep(ms);
        std::fprintf(stderr, "watchdog: test still running after %lu ms\n", static_cast<unsigned long>(ms));
        std::fflush(stderr);
        ::ExitProcess(3);
    }).detach();
}

} // namespace testing_support
