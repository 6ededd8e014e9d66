// OLE initialised on this thread (a single-threaded apartment) for the object's lifetime.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace fw {

class OleSession {
public:
    OleSession() noexcept : m_hr(::OleInitialize(nullptr)) {}
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    ~OleSession() {
        if (SUCCEEDED(m_hr)) ::OleUninitialize();
    }

private:
    HRESULT m_hr;
};

} // namespace fw
