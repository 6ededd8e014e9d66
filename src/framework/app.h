// The application object and the process entry.
#pragma once

#include <windows.h>

#include "framework/module_state.h"
#include "framework/win_thread.h"
#include "framework/wnd.h"

namespace fw {

// Restart Manager support flags.
constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;

class CWinApp : public CWinThread {
    FW_DECLARE_MESSAGE_MAP()

public:
    // The one application object of the process; it registers itself.
    explicit CWinApp(const wchar_t* appName = nullptr);
    ~CWinApp() override;

    // Start-up. Returning FALSE skips Run and goes straight to ExitInstance.
    virtual BOOL InitInstance();
    // The process exit code: the code of the WM_QUIT that ended the last message
    // loop, or 0 when no loop ended through WM_QUIT.
    virtual int ExitInstance();
    // The framework's message loop until WM_QUIT (only when InitInstance returned TRUE).
    virtual int Run();

    void SetRegistryKey(const wchar_t* key) { m_pszRegistryKey = key; }
    void OnHelp() {}

    const wchar_t* m_pszAppName = nullptr;
    const wchar_t* m_pszRegistryKey = nullptr;
    HINSTANCE m_hInstance = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;
};

CWinApp* AfxGetApp() noexcept;
HINSTANCE AfxGetInstanceHandle() noexcept;

// Runs the registered application: InitInstance, Run or ExitInstance, then
// ends OLE if AfxOleInit started it. Returns the process exit code.
int AfxWinMain(HINSTANCE instance);

// OLE (a single-threaded apartment) on the calling GUI thread from the first call until
// AfxWinMain's run ends; later calls do nothing. Outside AfxWinMain's run it does nothing:
// whoever runs windows without it owns OLE on its thread.
void AfxOleInit() noexcept;

} // namespace fw
