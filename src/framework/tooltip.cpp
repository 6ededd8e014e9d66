#include "framework/tooltip.h"

#include <commctrl.h>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    HWND hwnd = ::CreateWindowExW(0,
                                  TOOLTIPS_CLASSW,
                                  nullptr,
                                  WS_POPUP | style,
                                  CW_USEDEFAULT,
                                  CW_USEDEFAULT,
                                  CW_USEDEFAULT,
                                  CW_USEDEFAULT,
                                  parent ? parent->m_hWnd : nullptr,
                                  nullptr,
                                  ::GetModuleHandleW(nullptr),
                                  nullptr);
    if (!hwnd) return FALSE;
    if (!SubclassWindow(hwnd)) {
        ::DestroyWindow(hwnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const wchar_t* text) {
    if (!m_hWnd || !wnd || !wnd->m_hWnd) return FALSE;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hinst = ::GetModuleHandleW(nullptr);
    ti.lpszText = const_cast<wchar_t*>(text);
    HWND parent = ::GetParent(wnd->m_hWnd);
    ti.hwnd = parent ? parent : wnd->m_hWnd;
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    if (m_hWnd) SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

} // namespace fw
