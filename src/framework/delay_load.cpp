#include "framework/delay_load.h"

#include <delayimp.h>

#include <cwchar>

namespace fw {

namespace {

FARPROC WINAPI OnDelayLoadFailure(unsigned notify, PDelayLoadInfo info) {
    if (notify != dliFailLoadLib && notify != dliFailGetProc) return nullptr;
    // user32's formatter: the CRT's would add its whole printf engine to the executable.
    wchar_t text[512] = {};
    if (notify == dliFailLoadLib) {
        ::wsprintfW(
            text, L"The system library %hs could not be loaded (error %lu).", info->szDll, info->dwLastError);
    } else if (info->dlp.fImportByName) {
        ::wsprintfW(text, L"The system library %hs has no function %hs.", info->szDll, info->dlp.szProcName);
    } else {
        ::wsprintfW(
            text, L"The system library %hs has no function number %lu.", info->szDll, info->dlp.dwOrdinal);
    }
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    const wchar_t* name = std::wcsrchr(program, L'\\');
    ::MessageBoxW(nullptr, text, name ? name + 1 : program, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    ::ExitProcess(notify == dliFailLoadLib ? ERROR_MOD_NOT_FOUND : ERROR_PROC_NOT_FOUND);
}

} // namespace

void ReportDelayLoadFailures() noexcept { __pfnDliFailureHook2 = &OnDelayLoadFailure; }

} // namespace fw
