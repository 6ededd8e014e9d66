// CWnd: framework objects bound to Win32 windows, with message tables.
#pragma once

#include <windows.h>

#include <new>
#include <string>

#include "framework/cmd_target.h"
#include "framework/gdi.h"
#include "framework/geometry.h"
#include "framework/message_map.h"
#include "framework/runtime_class.h"

namespace fw {

class COleControlSite;
class COleControlContainer;

// The message being handled on this thread (null outside a window procedure).
const MSG* GetCurrentMessage() noexcept;

// A window object. Deleting it (`delete p`, from anywhere, a handler of its own window
// included) destroys its window first, while the whole object still exists, so the
// messages of the dying window reach the most derived handlers; then the object goes.
// An object that goes without delete (a local or a member) while its window lives is
// unbound first and its window destroyed without it.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    static void operator delete(CWnd* wnd, std::destroying_delete_t) noexcept;

    FW_DECLARE_RUNTIME_CLASS(CWnd)

    HWND m_hWnd = nullptr;
    // Set when this object wraps an ActiveX control (see framework/occ).
    COleControlSite* m_pCtrlSite = nullptr;
    // Set when this window hosts ActiveX controls.
    COleControlContainer* m_pCtrlCont = nullptr;

    HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return m_hWnd; }

    // The object bound to hwnd, or null.
    static CWnd* FromHandlePermanent(HWND hwnd) noexcept;

    // Binds this object to an existing window and routes its messages through the tables
    // (a link in the window's procedure chain, kept with the object in a table by window
    // handle, so other subclasses may come and go above or below it in any order).
    BOOL SubclassWindow(HWND hwnd);
    HWND UnsubclassWindow() noexcept;
    virtual BOOL DestroyWindow();

    // Window operations used by the launcher's windows.
    BOOL ShowWindow(int cmd);
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    void SetWindowText(const wchar_t* text);
    std::wstring GetWindowText() const;
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(RECT* rect) const;
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    int GetDlgCtrlID() const;
    // The control with this id; a temporary wrapper owned by this window when the
    // control has no object of its own.
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    CWnd* SetActiveWindow();
    CWnd* SetFocus();
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // Where CenterWindow puts the top-left corner of a window width x height (screen
    // coordinates; a child's are its parent's client coordinates).
    Point CenteredOrigin(long width, long height, CWnd* alternateOwner = nullptr) const;
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    BOOL PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    HICON SetIcon(HICON icon, BOOL bigIcon);
    void SetFont(HFONT font, BOOL redraw = TRUE);

    // Calls an automation member of the ActiveX control this object wraps; does
    // nothing when it wraps none. paramTypes are the one-byte VTS_* codes.
    void InvokeHelper(DISPID dispid, WORD flags, VARTYPE returnType, void* returnValue,
                      const BYTE* paramTypes, ...);

    // Called for every message before it is dispatched, from the window it is
    // for up to its top-level window; true means "handled, do not dispatch".
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    // The whole message handling of this window: tables first, then DefWindowProc.
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // What the window would have done without this object (its original procedure).
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // Runs the default handling for the message being handled now.
    LRESULT Default();
    // Reflected notifications (WM_DRAWITEM, WM_COMMAND, WM_CTLCOLOR*, WM_NOTIFY) sent
    // to the child that caused them before the parent's table sees them.
    virtual bool OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    virtual void PreSubclassWindow() {}
    // Last call for this object's window (after WM_NCDESTROY); the window is gone.
    virtual void PostNcDestroy() {}
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);
    virtual BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result);

    // Default handlers a derived class may call from its own.
    LRESULT OnNcHitTest(POINT point);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlType);

    // Runs one message of this object's window through WindowProc. The handler may delete
    // the object; after it returns only locals are used.
    static LRESULT RouteMessage(CWnd* wnd, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    // The procedure our link puts in front of a bound window's own.
    static LRESULT CALLBACK LinkProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // The procedure below our link; null when unbound.
    WNDPROC m_pfnSuper = nullptr;
    bool DispatchToTables(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    bool ReflectToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    mutable struct TempChildren* m_tempChildren = nullptr;
    friend struct TempChildren;
};

// A wrapper over a window the framework does not own, valid only in the scope that made it.
class TempWnd {
public:
    explicit TempWnd(HWND hwnd) noexcept { m_wnd.m_hWnd = hwnd; }
    TempWnd(const TempWnd&) = delete;
    TempWnd& operator=(const TempWnd&) = delete;
    ~TempWnd() { m_wnd.m_hWnd = nullptr; }
    CWnd* get() noexcept { return &m_wnd; }

private:
    CWnd m_wnd;
};

// Standard controls.
class CButton : public CWnd {
public:
    FW_DECLARE_RUNTIME_CLASS(CButton)
    // Owner-drawn buttons draw here; called through the owner's reflected WM_DRAWITEM.
    virtual void DrawItem(DRAWITEMSTRUCT* /*dis*/) {}

protected:
    bool OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
};

class CStatic : public CWnd {
public:
    FW_DECLARE_RUNTIME_CLASS(CStatic)
};

namespace map::detail {
LRESULT WithDc(HDC hdc, const auto& f) {
    CDC dc(hdc);
    return f(&dc);
}

LRESULT WithCtlColorArgs(WPARAM wp, LPARAM lp, const auto& f) {
    CDC dc(reinterpret_cast<HDC>(wp));
    HWND control = reinterpret_cast<HWND>(lp);
    UINT type = GetCurrentMessage()->message - WM_CTLCOLORMSGBOX;
    if (CWnd* known = CWnd::FromHandlePermanent(control)) return f(&dc, known, type);
    TempWnd temp(control);
    return f(&dc, temp.get(), type);
}
} // namespace map::detail

} // namespace fw
