// CWinThread: the GUI thread's object as the window core sees it: the main window,
// the last message a framework loop retrieved, and the table that takes the commands no
// window takes. The application object (framework/app.h) is the one CWinThread here.
#pragma once

#include <windows.h>

#include "framework/cmd_target.h"

namespace fw {

class CWnd;

class CWinThread : public CCmdTarget {
public:
    // The thread object of the process; it registers itself.
    CWinThread();
    ~CWinThread() override;

    // Cleared by the framework when the main window goes.
    CWnd* m_pMainWnd = nullptr;
    // The last message any framework loop retrieved.
    MSG m_msgCur{};
};

CWinThread* AfxGetThread() noexcept;
CWnd* AfxGetMainWnd() noexcept;

} // namespace fw
