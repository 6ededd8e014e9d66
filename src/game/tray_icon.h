// The game window's notification-area icon: added once the window is up, added again when
// a restarted shell has lost it, removed for good by the teardown; and its one-item menu.
#pragma once

#include <windows.h>
#include <shellapi.h>

// The tray icon's callback message to the game window.
constexpr UINT WM_TRAYNOTIFY = WM_USER + 0x65;

class CGameTrayIcon {
public:
    // The icon's id: the wParam of its notifications.
    static constexpr UINT kId = 128;

    // NIM_ADD for window, unless the icon was removed for good.
    void Add(HWND window);
    // Every message of the window passes here: on the shell's TaskbarCreated broadcast an
    // icon that was added and not removed is added again.
    void OnWindowMessage(UINT msg);
    // NIM_DELETE when the icon was added; neither Add nor a restarted shell brings it back.
    void Remove();
    bool Removed() const { return m_bRemoved; }
    // The record as Add filled it (all zero before).
    const NOTIFYICONDATAW& Record() const { return m_nidTray; }

    // The menu at the cursor, owned by owner; the chosen item comes back to owner as
    // WM_COMMAND IDM_TRAY_EXIT.
    static void TrackMenu(HWND owner);

private:
    NOTIFYICONDATAW m_nidTray{};
    bool m_bRemoved = false;
};
