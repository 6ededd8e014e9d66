#include "game/tray_icon.h"

#include <process.h>

#include <memory>
#include <new>
#include <type_traits>

#include "framework/module_state.h"
#include "resource.h"

namespace {

constexpr UINT kTrayFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;

static_assert(sizeof(void*) != 4 || sizeof(NOTIFYICONDATAW) == 956, "the full current tray record");

struct MenuDeleter {
    void operator()(HMENU menu) const noexcept { ::DestroyMenu(menu); }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// Sent to every top-level window when the shell's taskbar is (re)created.
UINT TaskbarCreatedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

unsigned __stdcall AddOnItsOwnThread(void* record) noexcept {
    const std::unique_ptr<NOTIFYICONDATAW> nid(static_cast<NOTIFYICONDATAW*>(record));
    ::Shell_NotifyIconW(NIM_ADD, nid.get());
    return 0;
}

// The shell may send to this thread while it serves the add: sent messages are answered
// meanwhile, and nothing else is taken from the queue.
void WaitAnsweringSentMessages(HANDLE thread) {
    while (::MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_SENDMESSAGE, 0) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

void CGameTrayIcon::Add(HWND window) {
    if (m_bRemoved) return;
    m_nidTray.cbSize = sizeof(NOTIFYICONDATAW);
    m_nidTray.hWnd = window;
    m_nidTray.uID = kId;
    m_nidTray.uFlags = kTrayFlags;
    m_nidTray.uCallbackMessage = WM_TRAYNOTIFY;
    m_nidTray.hIcon = ::LoadIconW(fw::AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ::lstrcpyW(m_nidTray.szTip, L"QorviSolvane");
    FinishAdd();
    // The thread owns its copy of the record; without a thread the add is made here.
    if (auto* copy = new (std::nothrow) NOTIFYICONDATAW(m_nidTray)) {
        m_addThread.reset(
            reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &AddOnItsOwnThread, copy, 0, nullptr)));
        if (m_addThread) return;
        delete copy;
    }
    ::Shell_NotifyIconW(NIM_ADD, &m_nidTray);
}

void CGameTrayIcon::FinishAdd() {
    if (!m_addThread) return;
    WaitAnsweringSentMessages(m_addThread.get());
    m_addThread.reset();
}

void CGameTrayIcon::OnWindowMessage(UINT msg) {
    // A restarted shell has lost the icon.
    if (msg == TaskbarCreatedMessage() && m_nidTray.hWnd && !m_bRemoved) {
        FinishAdd();
        ::Shell_NotifyIconW(NIM_ADD, &m_nidTray);
    }
}

void CGameTrayIcon::Remove() {
    m_bRemoved = true;
    FinishAdd();
    if (m_nidTray.hWnd) ::Shell_NotifyIconW(NIM_DELETE, &m_nidTray);
}

void CGameTrayIcon::TrackMenu(HWND owner) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    UniqueMenu menu(::CreatePopupMenu());
    if (!menu) return;
    ::AppendMenuW(menu.get(), MF_STRING, IDM_TRAY_EXIT, L"退出");
    // The chosen item comes back as WM_COMMAND.
    ::TrackPopupMenu(menu.get(), 0, cursor.x, cursor.y, 0, owner, nullptr);
}
