// hold_file <file> <marker>: keeps <file> open the way a scanner or backup tool does
// (others may read and write it, but not delete, rename or replace it) for as long as
// <marker> exists, at most 60 seconds. Prints "held" once the file is open.
// Exit status: 0 released by the marker; 124 after 60 seconds; 125 if the file could not be opened.
#include "framework/handles.h"

#include <cstdio>

namespace {

constexpr DWORD kDeadlineMs = 60000;
constexpr DWORD kPollMs = 20;

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: hold_file <file> <marker>\n", stderr);
        return 125;
    }
    const HANDLE opened = ::CreateFileW(argv[1],
                                        GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr,
                                        OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: could not open the file (error %lu)\n", ::GetLastError());
        return 125;
    }
    fw::UniqueKernelHandle file(opened);
    std::puts("held");
    std::fflush(stdout);
    const DWORD start = ::GetTickCount();
    while (::GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES) {
        if (::GetTickCount() - start > kDeadlineMs) return 124;
        ::Sleep(kPollMs);
    }
    return 0;
}
