// The game window's notification-area icon: added once the window is up, added again when
// a restarted shell has lost it, removed for good by the teardown; and its one-item menu.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "framework/delay_load.h"
#include "framework/handles.h"

// The tray icon's callback message to the game window.
constexpr UINT WM_TRAYNOTIFY = WM_USER + 0x65;

class CGameTrayIcon {
public:
    // The icon's id: the wParam of its notifications.
    static constexpr UINT kId = 128;

    CGameTrayIcon() = default;
    CGameTrayIcon(const CGameTrayIcon&) = delete;
    CGameTrayIcon& operator=(const CGameTrayIcon&) = delete;
    ~CGameTrayIcon() { FinishAdd(); }

    // NIM_ADD for window, unless the icon was removed for good. The shell answers only once
    // its own window has made the icon, so the call goes out on a thread of its own and the
    // game window goes on meanwhile; adding again, the removal and the destructor wait for
    // that thread first.
    void Add(HWND window);
    // Returns once the icon added last is in the tray (at once when none is on its way).
    void FinishAdd();
    // Every message of the window passes here: on the shell's TaskbarCreated broadcast an
    // icon that was added and not removed is added again.
    void OnWindowMessage(UINT msg);
    // NIM_DELETE when the icon was added; neither Add nor a restarted shell brings it back.
    void Remove();
    // The record as Add filled it (all zero before).
    const NOTIFYICONDATAW& Record() const { return m_nidTray; }

    // The menu at the cursor, owned by owner; the chosen item comes back to owner as
    // WM_COMMAND IDM_TRAY_EXIT.
    static void TrackMenu(HWND owner);

private:
    // Loaded by this thread before the add's thread calls into it: a delayed DLL is never
    // first loaded by a worker (framework/delay_load.h).
    fw::CModulePin m_shell{L"shell32.dll"};
    NOTIFYICONDATAW m_nidTray{};
    bool m_bRemoved = false;
    fw::UniqueKernelHandle m_addThread; // the add on its way to the shell
};
