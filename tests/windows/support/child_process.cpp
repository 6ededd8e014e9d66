/*
 * Starts a second copy of this executable filtered to one test and waits for its exit code. The
 * child is told apart by an environment variable that is set only around CreateProcessW and that
 * the child inherits, because no environment block is passed.
 */
#include "support/child_process.h"

namespace testing_support {

ChildProcess StartSelfForTest(const std::string& test, const wchar_t* variable, const wchar_t* value) {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" --gtest_filter=" + std::wstring(test.begin(), test.end());
    ::SetEnvironmentVariableW(variable, value);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    const BOOL started =
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::SetEnvironmentVariableW(variable, nullptr);
    ChildProcess child;
    if (!started) return child;
    ::CloseHandle(pi.hThread);
    child.process.reset(pi.hProcess);
    child.id = pi.dwProcessId;
    return child;
}

DWORD WaitForExitCode(const ChildProcess& child, DWORD timeoutMs) {
    if (!child.process || ::WaitForSingleObject(child.process.get(), timeoutMs) != WAIT_OBJECT_0)
        return 0xFFFFFFFF;
    DWORD code = 0;
    ::GetExitCodeProcess(child.process.get(), &code);
    return code;
}

} // namespace testing_support
