// The common controls' tooltip window, shown for tools of its owner while mouse
// messages are relayed to it.
#pragma once

#include <windows.h>

#include "framework/wnd.h"

namespace fw {

class CToolTipCtrl : public CWnd {
public:
    FW_DECLARE_RUNTIME_CLASS(CToolTipCtrl)

    // A popup tooltip window owned by parent's window, with style WS_POPUP | style.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // Adds the whole window `wnd` as a tool showing `text`, identified by its handle (its
    // parent receives the tool's notifications).
    BOOL AddTool(CWnd* wnd, const wchar_t* text);
    // Hands a mouse message of the thread's loop to the tooltip (TTM_RELAYEVENT).
    void RelayEvent(MSG* msg);
};

} // namespace fw
