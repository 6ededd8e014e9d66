#include "framework/message_loop.h"

#include <windows.h>

#include "framework/win_thread.h"
#include "framework/wnd.h"

namespace fw {

namespace {

bool WalkPreTranslate(MSG* msg) {
    for (HWND h = msg->hwnd; h;) {
        // Look the object up for every step: a handler may destroy windows.
        if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return true;
        if (!(::GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) break;
        h = ::GetParent(h);
    }
    return false;
}

} // namespace

bool PumpOneMessage() {
    MSG msg{};
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (CWinThread* thread = AfxGetThread()) thread->m_msgCur = msg;
    if (got == 0 || got == -1) {
        ::PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
        return false;
    }
    if (!WalkPreTranslate(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return true;
}

void WaitAnsweringSentMessages(HANDLE object) noexcept {
    while (::MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        // Peeking delivers the pending sent messages; posted ones stay queued.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace fw
