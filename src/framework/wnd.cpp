#include "framework/wnd.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/control_host.h"
#include "framework/geometry.h"
#include "framework/win_thread.h"

namespace fw {

namespace {

// Our links in windows' procedure chains (CWnd::LinkProc), by window: the object bound to
// the window (null while the link is a pass-through, see UnsubclassWindow) and the
// procedure below the link. A link is a plain SetWindowLongPtr subclass, as MFC's is, so
// binding a window loads no common-controls library (the login face is shown before that
// library is needed at all). The table is in process memory, not in window properties:
// under Wine every property read is a round trip to the server, and each message passing
// a link would make one. Windows of any thread; a lock guards it. An entry goes when the
// link sees WM_NCDESTROY or leaves the chain.
class LinkTable {
public:
    struct Link {
        CWnd* object;
        WNDPROC super;
    };

    Link Find(HWND hwnd) noexcept {
        ::AcquireSRWLockShared(&m_lock);
        const auto it = m_links.find(hwnd);
        const Link link = it == m_links.end() ? Link{nullptr, nullptr} : it->second;
        ::ReleaseSRWLockShared(&m_lock);
        return link;
    }
    bool Set(HWND hwnd, Link link) noexcept {
        ::AcquireSRWLockExclusive(&m_lock);
        bool stored = true;
        try {
            m_links[hwnd] = link;
        } catch (...) {
            stored = false; // out of memory
        }
        ::ReleaseSRWLockExclusive(&m_lock);
        return stored;
    }
    void Erase(HWND hwnd) noexcept {
        ::AcquireSRWLockExclusive(&m_lock);
        m_links.erase(hwnd);
        ::ReleaseSRWLockExclusive(&m_lock);
    }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::unordered_map<HWND, Link> m_links;
};

// Never destroyed: windows may still pass messages while static objects are destroyed.
LinkTable& Links() {
    static LinkTable* const table = new LinkTable;
    return *table;
}

// One frame per message being handled on this thread; nested messages stack up.
struct MessageFrame {
    MSG msg;
    const MessageFrame* outer;
};
thread_local const MessageFrame* t_frame = nullptr;

class FrameScope {
public:
    FrameScope(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept
        : m_frame{{hwnd, msg, wp, lp, 0, {0, 0}}, t_frame} {
        t_frame = &m_frame;
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
    ~FrameScope() { t_frame = m_frame.outer; }

private:
    MessageFrame m_frame;
};

} // namespace

CWnd* WindowFromHandle(HWND hwnd) noexcept { return CWnd::FromHandlePermanent(hwnd); }

const MSG* GetCurrentMessage() noexcept { return t_frame ? &t_frame->msg : nullptr; }

// ---------------------------------------------------------------------------------------------
// Temporary wrappers for controls without an object of their own (GetDlgItem).

struct TempChildren {
    struct Entry {
        HWND hwnd;
        std::unique_ptr<CWnd> wnd;
    };
    std::vector<Entry> entries;

    ~TempChildren() {
        for (Entry& e : entries)
            e.wnd->m_hWnd = nullptr; // never destroy a window we do not own
    }
};

// ---------------------------------------------------------------------------------------------
// CWnd

FW_IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

void CWnd::InvokeHelper(DISPID dispid, WORD flags, VARTYPE returnType, void* returnValue,
                        const BYTE* paramTypes, ...) {
    ControlHost* host = GetControlHost();
    if (!m_pCtrlSite || !host) return;
    va_list args;
    va_start(args, paramTypes);
    host->InvokeHelperV(m_pCtrlSite, dispid, flags, returnType, returnValue, paramTypes, args);
    va_end(args);
}

CWnd::~CWnd() {
    delete std::exchange(m_tempChildren, nullptr);
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        // Only an object that goes without delete gets here with its window alive: the
        // derived parts are gone already, so unbind first and let the window die without it.
        HWND hwnd = m_hWnd;
        COleControlSite* site = m_pCtrlSite;
        if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this)
            thread->m_pMainWnd = nullptr;
        UnsubclassWindow();
        // Only the control host sets m_pCtrlCont and m_pCtrlSite, so it is there when they are.
        ControlHost* host = GetControlHost();
        if (host) host->DestroyContainer(*this);
        if (site && host)
            host->DestroyControl(site);
        else
            ::DestroyWindow(hwnd);
    }
}

void CWnd::operator delete(CWnd* wnd, std::destroying_delete_t) noexcept {
    void* block = dynamic_cast<void*>(wnd);
    if (wnd->m_hWnd && FromHandlePermanent(wnd->m_hWnd) == wnd) wnd->DestroyWindow();
    wnd->~CWnd();
    ::operator delete(block);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) noexcept { return hwnd ? Links().Find(hwnd).object : nullptr; }

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!hwnd || m_hWnd) return FALSE;
    const LinkTable::Link link = Links().Find(hwnd);
    if (link.object) return FALSE;
    // A link left behind as a pass-through (see UnsubclassWindow) is taken up again; the
    // table holds the link before the window's procedure is changed, since the first
    // message through it may come at once.
    const bool newLink = !link.super;
    const WNDPROC super =
        newLink ? reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) : link.super;
    if (!super || !Links().Set(hwnd, {this, super})) return FALSE;
    if (newLink && !::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LinkProc))) {
        Links().Erase(hwnd);
        return FALSE;
    }
    m_hWnd = hwnd;
    m_pfnSuper = super;
    PreSubclassWindow();
    return TRUE;
}

HWND CWnd::UnsubclassWindow() noexcept {
    HWND hwnd = m_hWnd;
    if (!hwnd) return nullptr;
    if (const WNDPROC super = std::exchange(m_pfnSuper, nullptr)) {
        // Our link leaves the chain only while it is on top: taking it out from under a
        // procedure someone set above it with SetWindowLongPtr would cut that one out too.
        // Otherwise the link stays as a pass-through until the window goes.
        if (::GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&LinkProc)) {
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
            Links().Erase(hwnd);
        } else {
            Links().Set(hwnd, {nullptr, super}); // the entry is there: nothing to allocate
        }
    }
    m_hWnd = nullptr;
    delete std::exchange(m_tempChildren, nullptr);
    return hwnd;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    if (ControlHost* host = GetControlHost(); m_pCtrlSite && host)
        return host->DestroyControl(m_pCtrlSite) ? TRUE : FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CWnd::LinkProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const LinkTable::Link link = Links().Find(hwnd);
    if (link.object) return RouteMessage(link.object, hwnd, msg, wp, lp);
    // A link whose object has left (see UnsubclassWindow): it passes everything on.
    if (msg == WM_NCDESTROY) Links().Erase(hwnd);
    return link.super ? ::CallWindowProcW(link.super, hwnd, msg, wp, lp)
                      : ::DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CWnd::RouteMessage(CWnd* wnd, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    FrameScope frame(hwnd, msg, wp, lp);
    LRESULT result = 0;
    try {
        // The handler may delete `wnd` (a command that tears its own window down);
        // after WindowProc returns only the local result is used.
        result = wnd->WindowProc(msg, wp, lp);
        if (msg == WM_NCDESTROY && FromHandlePermanent(hwnd) == wnd) {
            if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == wnd)
                thread->m_pMainWnd = nullptr;
            wnd->UnsubclassWindow();
            Links().Erase(hwnd); // a pass-through link has nothing more to pass on
            wnd->PostNcDestroy();
        }
    } catch (...) {
        // Nothing may unwind through the system's dispatch code.
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (DispatchToTables(msg, wp, lp, &result)) return result;
    return DefWindowProc(msg, wp, lp);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The next link of the chain, down to the window's own procedure.
    if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, msg, wp, lp);
    return ::DefWindowProcW(m_hWnd, msg, wp, lp);
}

LRESULT CWnd::Default() {
    const MSG* m = GetCurrentMessage();
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

bool CWnd::ReflectToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    HWND child = nullptr;
    switch (msg) {
    case WM_COMMAND:
        child = reinterpret_cast<HWND>(lp);
        break;
    case WM_NOTIFY:
        child = reinterpret_cast<const NMHDR*>(lp)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (dis->CtlType != ODT_MENU) child = dis->hwndItem;
        break;
    }
    default:
        return false;
    }
    CWnd* target = FromHandlePermanent(child);
    return target && target != this && target->OnChildNotify(msg, wp, lp, result);
}

bool CWnd::DispatchToTables(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (ReflectToChild(msg, wp, lp, result)) return true;
    if (msg == WM_COMMAND) {
        if (!OnCommand(wp, lp)) return false;
        *result = 0;
        return true;
    }
    if (msg == WM_NOTIFY) return OnNotify(wp, lp, result);
    const MessageEntry* entry = FindMessageEntry(msg);
    if (!entry) return false;
    *result = entry->thunk(*this, wp, lp);
    return true;
}

BOOL CWnd::OnCommand(WPARAM wp, LPARAM) {
    const UINT id = LOWORD(wp);
    const UINT code = HIWORD(wp);
    if (OnCmdMsg(id, code)) return TRUE;
    // Commands no window takes go to the application's table.
    CWinThread* thread = AfxGetThread();
    return thread && thread->OnCmdMsg(id, code);
}

BOOL CWnd::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    const MessageEntry* e = FindEntry(EntryKind::Notify, hdr->code, static_cast<UINT>(hdr->idFrom));
    if (!e) return FALSE;
    *result = e->thunk(*this, wp, lp);
    return TRUE;
}

bool CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::OnNcHitTest(POINT) { return Default(); }
void CWnd::OnPaint() { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }

BOOL CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    // A control is told its new place through its site, so that its content follows.
    if (ControlHost* host = GetControlHost(); m_pCtrlSite && host)
        return host->MoveControl(m_pCtrlSite, {x, y, x + width, y + height}) ? TRUE : FALSE;
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
void CWnd::SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }

std::wstring CWnd::GetWindowText() const {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

void CWnd::ScreenToClient(RECT* rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::ClientToScreen(RECT* rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }

namespace {
BOOL ModifyWindowLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(hwnd, index));
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    ::SetWindowLongW(hwnd, index, static_cast<LONG>(changed));
    if (flags)
        ::SetWindowPos(
            hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyWindowLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

CWnd* CWnd::GetDlgItem(int id) const {
    HWND child = ::GetDlgItem(m_hWnd, id);
    if (!child) return nullptr;
    if (CWnd* known = FromHandlePermanent(child)) return known;
    if (!m_tempChildren) m_tempChildren = new TempChildren;
    for (const TempChildren::Entry& e : m_tempChildren->entries)
        if (e.hwnd == child) return e.wnd.get();
    auto wrapper = std::make_unique<CWnd>();
    wrapper->m_hWnd = child;
    m_tempChildren->entries.push_back({child, std::move(wrapper)});
    return m_tempChildren->entries.back().wnd.get();
}

CWnd* CWnd::GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }

CWnd* CWnd::SetActiveWindow() { return FromHandlePermanent(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::SetFocus() { return FromHandlePermanent(::SetFocus(m_hWnd)); }

void CWnd::CenterWindow(CWnd* alternateOwner) {
    RECT self{};
    ::GetWindowRect(m_hWnd, &self);
    const Point p = CenteredOrigin(self.right - self.left, self.bottom - self.top, alternateOwner);
    ::SetWindowPos(m_hWnd,
                   nullptr,
                   static_cast<int>(p.x),
                   static_cast<int>(p.y),
                   0,
                   0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Point CWnd::CenteredOrigin(long width, long height, CWnd* alternateOwner) const {
    Rect center, area;
    if (GetStyle() & WS_CHILD) {
        // A child is centred in its parent's client area.
        HWND parent = ::GetParent(m_hWnd);
        RECT client{};
        ::GetClientRect(parent, &client);
        center = area = {client.left, client.top, client.right, client.bottom};
    } else {
        // A top-level window is centred over its owner (or the alternate) when that is
        // visible and not minimised, else over the work area of the main window's monitor.
        HWND over = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        if (over && (!::IsWindowVisible(over) || ::IsIconic(over))) over = nullptr;
        MONITORINFO mi{sizeof(mi), {}, {}, 0};
        if (over) {
            RECT r{};
            ::GetWindowRect(over, &r);
            center = {r.left, r.top, r.right, r.bottom};
            ::GetMonitorInfoW(::MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST), &mi);
            area = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
        } else {
            CWnd* main = AfxGetMainWnd();
            HWND ref = main && main->m_hWnd ? main->m_hWnd : m_hWnd;
            ::GetMonitorInfoW(::MonitorFromWindow(ref, MONITOR_DEFAULTTOPRIMARY), &mi);
            center = area = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
        }
    }
    return CenteredPosition(center, area, width, height);
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wp, LPARAM lp) { return ::SendMessageW(m_hWnd, msg, wp, lp); }
BOOL CWnd::PostMessage(UINT msg, WPARAM wp, LPARAM lp) { return ::PostMessageW(m_hWnd, msg, wp, lp); }

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

void CWnd::SetFont(HFONT font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

// ---------------------------------------------------------------------------------------------
// Standard controls

FW_IMPLEMENT_DYNAMIC(CButton, CWnd)

bool CButton::OnChildNotify(UINT msg, WPARAM, LPARAM lp, LRESULT* result) {
    if (msg != WM_DRAWITEM) return false;
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lp));
    *result = TRUE;
    return true;
}

FW_IMPLEMENT_DYNAMIC(CStatic, CWnd)

} // namespace fw
