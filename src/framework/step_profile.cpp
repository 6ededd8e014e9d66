#include "framework/step_profile.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace fw {

namespace {

constexpr std::size_t kCapacity = 256;

struct Profile {
    bool enabled = false;
    bool decided = false;
    wchar_t file[MAX_PATH] = {};
    double startMs = 0;    // the process's age when the clock started
    LARGE_INTEGER start{}; // the performance counter then
    LARGE_INTEGER frequency{};
    ProfileMark marks[kCapacity] = {};
    // Worker threads mark steps too; each mark claims its own slot.
    std::atomic<std::size_t> count = 0;
};

Profile g_profile;

ULONGLONG Ticks(FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// The process's age from its creation time, then the performance counter from there on.
void StartClock() {
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    ::GetSystemTimeAsFileTime(&now);
    ::QueryPerformanceFrequency(&g_profile.frequency);
    ::QueryPerformanceCounter(&g_profile.start);
    g_profile.startMs = static_cast<double>(Ticks(now) - Ticks(created)) / 1e4;
}

// Appends the marks as "step<TAB>ms" lines at exit, so that writing costs nothing measured.
void WriteAtExit() {
    FILE* f = _wfopen(g_profile.file, L"a");
    if (!f) return;
    const std::size_t count = g_profile.count < kCapacity ? g_profile.count.load() : kCapacity;
    for (std::size_t i = 0; i < count; ++i)
        std::fprintf(f, "%s\t%.2f\n", g_profile.marks[i].step, g_profile.marks[i].ms);
    std::fprintf(f, "--\n");
    std::fclose(f);
}

bool Decide() {
    if (g_profile.decided) return g_profile.enabled;
    g_profile.decided = true;
    const DWORD n = ::GetEnvironmentVariableW(L"QORVI_STEP_PROFILE", g_profile.file, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    g_profile.enabled = true;
    StartClock();
    std::atexit(WriteAtExit);
    return true;
}

} // namespace

void EnableStepProfile() noexcept {
    g_profile.decided = true;
    g_profile.enabled = true;
    StartClock();
}

void MarkStep(const char* step) noexcept {
    if (!Decide()) return;
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const double since = static_cast<double>(now.QuadPart - g_profile.start.QuadPart) * 1000.0 /
                         static_cast<double>(g_profile.frequency.QuadPart);
    const std::size_t slot = g_profile.count++;
    if (slot < kCapacity) g_profile.marks[slot] = {step, g_profile.startMs + since};
}

std::size_t TakeStepMarks(ProfileMark* out, std::size_t capacity) noexcept {
    const std::size_t held = g_profile.count < kCapacity ? g_profile.count.load() : kCapacity;
    const std::size_t n = held < capacity ? held : capacity;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = g_profile.marks[i];
    g_profile.count = 0;
    return n;
}

} // namespace fw
