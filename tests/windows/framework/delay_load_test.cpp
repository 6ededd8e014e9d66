// A delay load that fails, in a child process of this test program: the failure is
// reported in a message box naming what is missing, and the process ends with the
// matching code once the box is closed (no unhandled exception, no crash dialog).
#include <gtest/gtest.h>

#include <string>

#include "framework/delay_load.h"
#include "support/child_process.h"
#include "support/pump.h"

// Delay-imported from libraries made of absent_dll.def and absent_function.def.
extern "C" void __stdcall QorviAbsentEntry();
extern "C" void __stdcall QorviAbsentFunction();

namespace {

constexpr wchar_t kChildVariable[] = L"DELAY_LOAD_TEST_CHILD";

struct FailureCase {
    const wchar_t* child;   // what the child calls
    const wchar_t* missing; // what the report must name
    DWORD exitCode;
};

struct Search {
    DWORD process;
    HWND box = nullptr;
};

BOOL CALLBACK FindMessageBox(HWND wnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(wnd, &process);
    wchar_t cls[16] = {};
    ::GetClassNameW(wnd, cls, 16);
    if (process != search->process || std::wstring(cls) != L"#32770" || !::IsWindowVisible(wnd)) return TRUE;
    search->box = wnd;
    return FALSE;
}

// The child: the reporting is on (as in AfxWinMain), then the call that cannot be bound.
void RunChild(const std::wstring& which) {
    fw::ReportDelayLoadFailures();
    if (which == L"dll") QorviAbsentEntry();
    if (which == L"function") QorviAbsentFunction();
    ::ExitProcess(0);
}

class DelayLoadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DelayLoadFailure, IsReportedAndEndsTheProcessWithItsCode) {
    wchar_t which[16] = {};
    if (::GetEnvironmentVariableW(kChildVariable, which, 16)) RunChild(which);
    testing_support::ArmWatchdog(60000);
    const FailureCase& c = GetParam();

    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                             std::string(".") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const testing_support::ChildProcess child =
        testing_support::StartSelfForTest(name, kChildVariable, c.child);
    ASSERT_TRUE(child.process);

    Search search{child.id};
    const bool shown = testing_support::PumpUntil(
        [&] {
            ::EnumWindows(&FindMessageBox, reinterpret_cast<LPARAM>(&search));
            return search.box != nullptr || ::WaitForSingleObject(child.process.get(), 0) == WAIT_OBJECT_0;
        },
        30000);
    EXPECT_TRUE(shown);
    ASSERT_NE(search.box, nullptr) << "no report before the process ended";
    wchar_t text[512] = {};
    ::GetDlgItemTextW(search.box, 0xFFFF, text, 512); // a message box's text control
    EXPECT_NE(std::wstring(text).find(c.missing), std::wstring::npos)
        << "report: " << std::wstring(text).c_str();
    ::PostMessageW(search.box, WM_COMMAND, IDOK, 0);

    EXPECT_EQ(testing_support::WaitForExitCode(child, 20000), c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Missing, DelayLoadFailure,
    ::testing::Values(FailureCase{L"dll", L"qorvi_absent.dll", ERROR_MOD_NOT_FOUND},
                      FailureCase{L"function", L"QorviAbsentFunction", ERROR_PROC_NOT_FOUND}),
    [](const ::testing::TestParamInfo<FailureCase>& tested) {
        return std::string(tested.param.exitCode == ERROR_MOD_NOT_FOUND ? "Dll" : "Function");
    });

} // namespace
