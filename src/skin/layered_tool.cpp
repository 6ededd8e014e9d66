#include "skin/layered_tool.h"

#include <new>

namespace {

// Never deleted, and User32 is never freed: the table lives until the process ends.
UpdateLayeredTool* g_pUpdateLayeredTool = nullptr;

template <typename Pfn> Pfn Resolve(HMODULE module, const char* name) {
    // Through the generic function type, which any function pointer may be cast to.
    return reinterpret_cast<Pfn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

} // namespace

UpdateLayeredTool* GetUpdateLayeredTool() {
    if (g_pUpdateLayeredTool) return g_pUpdateLayeredTool;
    auto* tool = new (std::nothrow) UpdateLayeredTool;
    if (!tool) return nullptr;
    // A failed load is kept as a table without functions and not tried again.
    tool->m_hUser32 = ::LoadLibraryW(L"User32.DLL");
    if (tool->m_hUser32) {
        tool->m_pfnUpdateLayeredWindow =
            Resolve<UpdateLayeredTool::PfnUpdateLayeredWindow>(tool->m_hUser32, "UpdateLayeredWindow");
        tool->m_pfnSetLayeredWindowAttributes = Resolve<UpdateLayeredTool::PfnSetLayeredWindowAttributes>(
            tool->m_hUser32, "SetLayeredWindowAttributes");
    }
    g_pUpdateLayeredTool = tool;
    return tool;
}

void SetColorKeyLayered(HWND hwnd, COLORREF key, BYTE opacity) {
    const LONG exStyle = ::GetWindowLongW(hwnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    if (UpdateLayeredTool* tool = GetUpdateLayeredTool(); tool && tool->m_pfnSetLayeredWindowAttributes)
        tool->m_pfnSetLayeredWindowAttributes(hwnd, key, opacity, LWA_COLORKEY | LWA_ALPHA);
}
