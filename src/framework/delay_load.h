// The system DLLs the executable delay-loads (cmake/DelayLoad.cmake): what a failed load
// does, and how a thread loads a DLL before it starts a worker that calls into it.
#pragma once

#include <windows.h>

#include "framework/handles.h"

namespace fw {

// From here on a delay load that fails shows the library (and the function) in a message
// box and ends the process with ERROR_MOD_NOT_FOUND (the library) or ERROR_PROC_NOT_FOUND
// (a function), instead of raising an exception that nothing handles.
void ReportDelayLoadFailures() noexcept;

// Keeps one DLL loaded while it lives. Made by the thread that starts a worker, before the
// worker starts: the worker's first call into the DLL then finds it mapped and attached.
// A worker that loads a DLL itself runs the DLL's attach under the loader lock while the
// UI thread may be waiting for that worker.
class CModulePin {
public:
    explicit CModulePin(const wchar_t* dll) noexcept : m_module(::LoadLibraryW(dll)) {}

private:
    UniqueModule m_module;
};

} // namespace fw
