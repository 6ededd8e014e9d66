// This test program started again as a child process that runs one test only, marked by a
// variable in its environment, so that the test can tell the child's run from its own.
#pragma once

#include <windows.h>

#include <string>

#include "framework/handles.h"

namespace testing_support {

struct ChildProcess {
    fw::UniqueKernelHandle process; // null when it could not start
    DWORD id = 0;
};

// Runs `test` ("Suite.Name") of this program in a child with `variable` set to `value`; the
// variable is not left set in this process.
ChildProcess StartSelfForTest(const std::string& test, const wchar_t* variable, const wchar_t* value);

// Waits up to timeoutMs for the child to end; its exit code, or 0xFFFFFFFF when it did not end.
DWORD WaitForExitCode(const ChildProcess& child, DWORD timeoutMs);

} // namespace testing_support
