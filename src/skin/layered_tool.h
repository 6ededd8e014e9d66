// The process-wide table of User32's layered-window functions, resolved at run time.
#pragma once

#include <windows.h>

class UpdateLayeredTool {
public:
    using PfnUpdateLayeredWindow = decltype(&::UpdateLayeredWindow);
    using PfnSetLayeredWindowAttributes = decltype(&::SetLayeredWindowAttributes);

    UpdateLayeredTool() = default;
    UpdateLayeredTool(const UpdateLayeredTool&) = delete;
    UpdateLayeredTool& operator=(const UpdateLayeredTool&) = delete;
    virtual ~UpdateLayeredTool() = default;

    HMODULE m_hUser32 = nullptr; // null when User32 could not be loaded
    PfnUpdateLayeredWindow m_pfnUpdateLayeredWindow = nullptr;
    PfnSetLayeredWindowAttributes m_pfnSetLayeredWindowAttributes = nullptr;
};

// The one table, made on first use. Null only when it could not be allocated; either
// function pointer is null when the system lacks it. UI thread only.
UpdateLayeredTool* GetUpdateLayeredTool();

// Makes `hwnd` a layered window whose pixels of colour `key` are see-through and whose
// other pixels have `opacity` (255: opaque), through the table; without the function the
// window is only marked layered.
void SetColorKeyLayered(HWND hwnd, COLORREF key, BYTE opacity);
