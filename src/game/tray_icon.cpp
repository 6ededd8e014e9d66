#include "game/tray_icon.h"

#include <memory>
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
    ::Shell_NotifyIconW(NIM_ADD, &m_nidTray);
}

void CGameTrayIcon::OnWindowMessage(UINT msg) {
    // A restarted shell has lost the icon.
    if (msg == TaskbarCreatedMessage() && m_nidTray.hWnd && !m_bRemoved)
        ::Shell_NotifyIconW(NIM_ADD, &m_nidTray);
}

void CGameTrayIcon::Remove() {
    m_bRemoved = true;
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
