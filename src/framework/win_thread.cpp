#include "framework/win_thread.h"

namespace fw {

namespace {
CWinThread* g_thread = nullptr;
} // namespace

CWinThread::CWinThread() { g_thread = this; }

CWinThread::~CWinThread() {
    if (g_thread == this) g_thread = nullptr;
}

CWinThread* AfxGetThread() noexcept { return g_thread; }
CWnd* AfxGetMainWnd() noexcept { return g_thread ? g_thread->m_pMainWnd : nullptr; }

} // namespace fw
