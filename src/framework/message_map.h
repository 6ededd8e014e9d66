// Message tables: each window class lists the messages, control commands and
// notifications it handles, and chains to its base class's table.
//
//   FW_MESSAGE_MAP(CLoginDlg, CDialogEx) = {
//       fw::map::Paint<&CLoginDlg::OnPaint>(),
//       fw::map::Command<IDC_CLOSE, &CLoginDlg::OnBnClickedClose>(),
//   };
//
// Each entry's thunk unpacks WPARAM/LPARAM into the handler's parameters.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

namespace fw {

class CCmdTarget;
class CWnd;
class CDC;

using MessageThunk = LRESULT (*)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);

enum class EntryKind : unsigned char { End, Message, Command, Notify, CtlColor };

struct MessageEntry {
    EntryKind kind = EntryKind::End;
    UINT message = 0; // Message: the window message; Command/Notify: the notification code
    UINT id = 0;      // Command/Notify: the control or menu id
    MessageThunk thunk = nullptr;
};

// The entries one class lists after FW_MESSAGE_MAP.
struct MessageEntries {
    MessageEntries(std::initializer_list<MessageEntry> list) : entries(list) {}
    std::vector<MessageEntry> entries;
};

struct MessageMap {
    const MessageMap* (*base)(); // null for the root table
    const MessageEntries* own;
};

// Turns an HWND handed in by a message into the framework object bound to it (or null).
CWnd* WindowFromHandle(HWND hwnd) noexcept;

namespace map {
namespace detail {
template <typename> struct MemberOf;
template <typename C, typename R, typename... A> struct MemberOf<R (C::*)(A...)> { using Class = C; };
template <auto F> using ClassOf = typename MemberOf<decltype(F)>::Class;

template <auto F> ClassOf<F>& Self(CCmdTarget& t) { return static_cast<ClassOf<F>&>(t); }

// Runs f with a CDC over an HDC the caller does not own.
LRESULT WithDc(HDC hdc, const auto& f);
// Runs f with the WM_CTLCOLOR* arguments unpacked (see CtlColor below).
LRESULT WithCtlColorArgs(WPARAM wp, LPARAM lp, const auto& f);

inline POINT PointFrom(LPARAM lp) { return {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}; }

constexpr MessageEntry Entry(UINT msg, MessageThunk thunk) { return {EntryKind::Message, msg, 0, thunk}; }
} // namespace detail

// LRESULT F(WPARAM, LPARAM): any message, unpacked by the handler itself.
template <UINT Msg, auto F> constexpr MessageEntry Message() {
    return detail::Entry(
        Msg, [](CCmdTarget& t, WPARAM wp, LPARAM lp) -> LRESULT { return (detail::Self<F>(t).*F)(wp, lp); });
}

// void F(): WM_COMMAND with the given id and notification code (BN_CLICKED by default).
template <UINT Id, auto F, UINT Code = BN_CLICKED> constexpr MessageEntry Command() {
    return {EntryKind::Command, Code, Id, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
                (detail::Self<F>(t).*F)();
                return 0;
            }};
}

// void F(NMHDR*, LRESULT*): WM_NOTIFY with the given code from the given id.
template <UINT Code, UINT Id, auto F> constexpr MessageEntry Notify() {
    return {EntryKind::Notify, Code, Id, [](CCmdTarget& t, WPARAM, LPARAM lp) -> LRESULT {
                LRESULT result = 0;
                (detail::Self<F>(t).*F)(reinterpret_cast<NMHDR*>(lp), &result);
                return result;
            }};
}

#define FW_VOID_MESSAGE(Name, Msg)                                                                           \
    template <auto F> constexpr MessageEntry Name() {                                                        \
        return detail::Entry(Msg, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {                             \
            (detail::Self<F>(t).*F)();                                                                       \
            return 0;                                                                                        \
        });                                                                                                  \
    }
FW_VOID_MESSAGE(Paint, WM_PAINT)           // void OnPaint()
FW_VOID_MESSAGE(Close, WM_CLOSE)           // void OnClose()
FW_VOID_MESSAGE(Destroy, WM_DESTROY)       // void OnDestroy()
FW_VOID_MESSAGE(MouseLeave, WM_MOUSELEAVE) // void OnMouseLeave()
#undef FW_VOID_MESSAGE

// void F(UINT flags, POINT point): mouse messages in client coordinates.
#define FW_MOUSE_MESSAGE(Name, Msg)                                                                          \
    template <auto F> constexpr MessageEntry Name() {                                                        \
        return detail::Entry(Msg, [](CCmdTarget& t, WPARAM wp, LPARAM lp) -> LRESULT {                       \
            (detail::Self<F>(t).*F)(static_cast<UINT>(wp), detail::PointFrom(lp));                           \
            return 0;                                                                                        \
        });                                                                                                  \
    }
FW_MOUSE_MESSAGE(MouseMove, WM_MOUSEMOVE)
FW_MOUSE_MESSAGE(MouseHover, WM_MOUSEHOVER)
FW_MOUSE_MESSAGE(LButtonDown, WM_LBUTTONDOWN)
FW_MOUSE_MESSAGE(LButtonUp, WM_LBUTTONUP)
FW_MOUSE_MESSAGE(LButtonDblClk, WM_LBUTTONDBLCLK)
#undef FW_MOUSE_MESSAGE

// LRESULT F(POINT screenPoint)
template <auto F> constexpr MessageEntry NcHitTest() {
    return detail::Entry(WM_NCHITTEST, [](CCmdTarget& t, WPARAM, LPARAM lp) -> LRESULT {
        return (detail::Self<F>(t).*F)(detail::PointFrom(lp));
    });
}

// void F(UINT flags, POINT screenPoint): non-client mouse messages.
template <auto F> constexpr MessageEntry NcLButtonDblClk() {
    return detail::Entry(WM_NCLBUTTONDBLCLK, [](CCmdTarget& t, WPARAM wp, LPARAM lp) -> LRESULT {
        (detail::Self<F>(t).*F)(static_cast<UINT>(wp), detail::PointFrom(lp));
        return 0;
    });
}

// void F(int x, int y)
template <auto F> constexpr MessageEntry Move() {
    return detail::Entry(WM_MOVE, [](CCmdTarget& t, WPARAM, LPARAM lp) -> LRESULT {
        POINT p = detail::PointFrom(lp);
        (detail::Self<F>(t).*F)(p.x, p.y);
        return 0;
    });
}

// void F(UINT type, int cx, int cy)
template <auto F> constexpr MessageEntry Size() {
    return detail::Entry(WM_SIZE, [](CCmdTarget& t, WPARAM wp, LPARAM lp) -> LRESULT {
        (detail::Self<F>(t).*F)(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
        return 0;
    });
}

// void F(BOOL show, UINT status)
template <auto F> constexpr MessageEntry ShowWindow() {
    return detail::Entry(WM_SHOWWINDOW, [](CCmdTarget& t, WPARAM wp, LPARAM lp) -> LRESULT {
        (detail::Self<F>(t).*F)(static_cast<BOOL>(wp), static_cast<UINT>(lp));
        return 0;
    });
}

// HCURSOR F()
template <auto F> constexpr MessageEntry QueryDragIcon() {
    return detail::Entry(WM_QUERYDRAGICON, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
        return reinterpret_cast<LRESULT>((detail::Self<F>(t).*F)());
    });
}

// BOOL F(CDC* dc)
template <auto F> constexpr MessageEntry EraseBkgnd() {
    return detail::Entry(WM_ERASEBKGND, [](CCmdTarget& t, WPARAM wp, LPARAM) -> LRESULT {
        return detail::WithDc(reinterpret_cast<HDC>(wp),
                              [&](CDC* dc) -> LRESULT { return (detail::Self<F>(t).*F)(dc); });
    });
}

// BOOL F(CWnd* wnd, UINT hitTest, UINT message)
template <auto F> constexpr MessageEntry SetCursor() {
    return detail::Entry(WM_SETCURSOR, [](CCmdTarget& t, WPARAM wp, LPARAM lp) -> LRESULT {
        return (detail::Self<F>(t).*F)(WindowFromHandle(reinterpret_cast<HWND>(wp)), LOWORD(lp), HIWORD(lp));
    });
}

// void F(UINT_PTR id)
template <auto F> constexpr MessageEntry Timer() {
    return detail::Entry(WM_TIMER, [](CCmdTarget& t, WPARAM wp, LPARAM) -> LRESULT {
        (detail::Self<F>(t).*F)(static_cast<UINT_PTR>(wp));
        return 0;
    });
}

// void F(UINT id, UINT modifiers, UINT virtualKey)
template <auto F> constexpr MessageEntry HotKey() {
    return detail::Entry(WM_HOTKEY, [](CCmdTarget& t, WPARAM wp, LPARAM lp) -> LRESULT {
        (detail::Self<F>(t).*F)(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
        return 0;
    });
}

// HBRUSH F(CDC* dc, CWnd* wnd, UINT ctlType): every WM_CTLCOLOR* message (ctlType is
// CTLCOLOR_DLG, CTLCOLOR_STATIC, ...). A control the framework does not know is
// handed in as a temporary object valid for the call only.
template <auto F> constexpr MessageEntry CtlColor() {
    return {EntryKind::CtlColor, 0, 0, [](CCmdTarget& t, WPARAM wp, LPARAM lp) -> LRESULT {
                return detail::WithCtlColorArgs(wp, lp, [&](CDC* dc, CWnd* wnd, UINT type) -> LRESULT {
                    return reinterpret_cast<LRESULT>((detail::Self<F>(t).*F)(dc, wnd, type));
                });
            }};
}

} // namespace map
} // namespace fw

#define FW_DECLARE_MESSAGE_MAP()                                                                             \
private:                                                                                                     \
    static const ::fw::MessageEntries s_messageEntries;                                                      \
                                                                                                             \
public:                                                                                                      \
    static const ::fw::MessageMap* ThisMessageMap();                                                         \
                                                                                                             \
protected:                                                                                                   \
    const ::fw::MessageMap* GetMessageMap() const override;

// Defines Class's table; the entries follow as a braced list: FW_MESSAGE_MAP(C, B) = { ... };
// (a static member, so the entries may name the class's private handlers).
#define FW_MESSAGE_MAP(Class, Base)                                                                          \
    const ::fw::MessageMap* Class::ThisMessageMap() {                                                        \
        static const ::fw::MessageMap map{&Base::ThisMessageMap, &s_messageEntries};                         \
        return &map;                                                                                         \
    }                                                                                                        \
    const ::fw::MessageMap* Class::GetMessageMap() const { return ThisMessageMap(); }                        \
    const ::fw::MessageEntries Class::s_messageEntries
