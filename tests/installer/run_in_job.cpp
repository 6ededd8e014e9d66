// run_in_job <command line>: runs the command line in a job object and waits until it
// and every process it started have ended (a setup program's uninstaller copies itself
// and hands over to the copy, so waiting for the first process is not enough).
// Exit status: the first process's exit code; 124 if processes still run after
// 60 seconds; 125 when the command could not be started or watched.
#include "framework/handles.h"

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kDeadlineMs = 60000;
constexpr DWORD kPollMs = 20;

DWORD ActiveProcesses(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr))
        return MAXDWORD;
    return info.ActiveProcesses;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: run_in_job <command line>\n", stderr);
        return 125;
    }
    fw::UniqueKernelHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job) return 125;

    std::wstring command = argv[1];
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr,
                          command.data(),
                          nullptr,
                          nullptr,
                          FALSE,
                          CREATE_SUSPENDED,
                          nullptr,
                          nullptr,
                          &startup,
                          &started)) {
        std::fprintf(stderr, "run_in_job: could not start the command (error %lu)\n", ::GetLastError());
        return 125;
    }
    fw::UniqueKernelHandle process(started.hProcess);
    fw::UniqueKernelHandle thread(started.hThread);
    // Suspended until it is in the job, so that whatever it starts is in the job too.
    if (!::AssignProcessToJobObject(job.get(), process.get())) {
        ::TerminateProcess(process.get(), 125);
        return 125;
    }
    ::ResumeThread(thread.get());

    const DWORD start = ::GetTickCount();
    if (::WaitForSingleObject(process.get(), kDeadlineMs) != WAIT_OBJECT_0) return 124;
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    for (;;) {
        const DWORD active = ActiveProcesses(job.get());
        if (active == 0) break;
        if (active == MAXDWORD) return 125;
        if (::GetTickCount() - start > kDeadlineMs) {
            std::fprintf(stderr, "run_in_job: %lu processes still run\n", active);
            return 124;
        }
        ::Sleep(kPollMs);
    }
    return static_cast<int>(code);
}
