// Event-sink tables: each window that hosts ActiveX controls lists the control
// events it handles, by control id and dispatch id, and chains to its base's table.
//
//   class CLoginActiveDlg : public CDialogEx {
//       FW_DECLARE_EVENTSINK_MAP()   // leaves the access specifier at public
//       ...
//   };
//   FW_EVENTSINK_MAP(CLoginActiveDlg, CDialogEx) = {
//       fw::sink::Event<1000, DISPID_BEFORENAVIGATE2, &CLoginActiveDlg::OnBeforeNavigate2>(),
//   };
//
// The handler's parameter types say how the event's arguments are unpacked:
// IDispatch*, VARIANT* (the caller's VARIANT itself), BOOL* (a 32-bit BOOL copied
// from the control's VARIANT_BOOL and written back as VARIANT_TRUE/VARIANT_FALSE),
// LONG and BSTR by value. Arguments arrive in DISPPARAMS in reverse order.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <initializer_list>
#include <vector>
#include <tuple>
#include <utility>

namespace fw {

class CCmdTarget;

using EventThunk = HRESULT (*)(CCmdTarget& target, DISPPARAMS* params);

struct EventSinkEntry {
    UINT ctrlId = 0;
    DISPID dispid = 0;
    EventThunk thunk = nullptr; // null ends the table
};

// The entries one class lists after FW_EVENTSINK_MAP.
struct EventSinkEntries {
    EventSinkEntries(std::initializer_list<EventSinkEntry> list) : entries(list) {}
    std::vector<EventSinkEntry> entries;
};

struct EventSinkMap {
    const EventSinkMap* (*base)(); // null for a class whose bases have no table
    const EventSinkEntries* own;
};

// Runs the handler `target` has for event `dispid` of control `ctrlId`. False when
// its tables have no entry; *result is the handler's outcome otherwise.
bool DispatchEvent(CCmdTarget& target, UINT ctrlId, DISPID dispid, DISPPARAMS* params, HRESULT* result);

namespace sink {
namespace detail {

// One event argument turned into a handler parameter; Finish writes back what the
// handler changed (only BOOL* has anything to write back).
template <typename T> struct Arg;

// The VARIANT an argument stands for: the caller's own one when passed by reference.
inline VARIANT* Deref(VARIANT* v) noexcept {
    return v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal ? v->pvarVal : v;
}

template <> struct Arg<VARIANT*> {
    VARIANT* value = nullptr;
    bool Bind(VARIANT* v) noexcept {
        value = Deref(v);
        return true;
    }
    VARIANT* Get() noexcept { return value; }
    void Finish() noexcept {}
};

template <> struct Arg<IDispatch*> {
    IDispatch* value = nullptr;
    bool Bind(VARIANT* v) noexcept {
        v = Deref(v);
        if (v->vt == VT_DISPATCH)
            value = v->pdispVal;
        else if (v->vt == (VT_BYREF | VT_DISPATCH) && v->ppdispVal)
            value = *v->ppdispVal;
        else if (v->vt != VT_EMPTY && v->vt != VT_NULL)
            return false;
        return true;
    }
    IDispatch* Get() noexcept { return value; }
    void Finish() noexcept {}
};

template <> struct Arg<BOOL*> {
    BOOL value = FALSE;
    VARIANT_BOOL* flag = nullptr; // the control's flag, when it can be written back
    bool Bind(VARIANT* v) noexcept {
        v = Deref(v);
        if (v->vt == (VT_BYREF | VT_BOOL))
            flag = v->pboolVal;
        else if (v->vt == VT_BOOL)
            flag = &v->boolVal;
        else
            return false;
        value = flag && *flag ? TRUE : FALSE;
        return true;
    }
    BOOL* Get() noexcept { return &value; }
    void Finish() noexcept {
        if (flag) *flag = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
};

template <> struct Arg<LONG> {
    LONG value = 0;
    bool Bind(VARIANT* v) noexcept {
        VARIANT converted;
        ::VariantInit(&converted);
        if (FAILED(::VariantChangeType(&converted, Deref(v), 0, VT_I4))) return false;
        value = converted.lVal;
        return true;
    }
    LONG Get() noexcept { return value; }
    void Finish() noexcept {}
};

template <> struct Arg<BSTR> {
    BSTR value = nullptr;
    bool Bind(VARIANT* v) noexcept {
        v = Deref(v);
        if (v->vt == VT_BSTR)
            value = v->bstrVal;
        else if (v->vt == (VT_BYREF | VT_BSTR) && v->pbstrVal)
            value = *v->pbstrVal;
        else
            return false;
        return true;
    }
    BSTR Get() noexcept { return value; }
    void Finish() noexcept {}
};

template <typename> struct Handler;
template <typename C, typename R, typename... A> struct Handler<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    static constexpr std::size_t arity = sizeof...(A);
    using Args = std::tuple<Arg<A>...>;
};

template <auto F, std::size_t... I>
HRESULT Call(CCmdTarget& target, DISPPARAMS* params, std::index_sequence<I...>) {
    using H = Handler<decltype(F)>;
    if (!params || params->cArgs < H::arity || (H::arity && !params->rgvarg)) return DISP_E_BADPARAMCOUNT;
    typename H::Args args;
    // Parameter i is the i-th argument from the left: rgvarg holds them right to left.
    const bool bound = (std::get<I>(args).Bind(&params->rgvarg[params->cArgs - 1 - I]) && ...);
    if (!bound) return DISP_E_TYPEMISMATCH;
    auto& self = static_cast<typename H::Class&>(target);
    (self.*F)(std::get<I>(args).Get()...);
    (std::get<I>(args).Finish(), ...);
    return S_OK;
}

} // namespace detail

// An entry for event `Dispid` of control `CtrlId`, handled by member function F.
template <UINT CtrlId, DISPID Dispid, auto F> constexpr EventSinkEntry Event() {
    return {CtrlId, Dispid, [](CCmdTarget& target, DISPPARAMS* params) -> HRESULT {
                using H = detail::Handler<decltype(F)>;
                return detail::Call<F>(target, params, std::make_index_sequence<H::arity>());
            }};
}

// The table of T's nearest base that has one, or null.
template <typename T> const EventSinkMap* BaseMapOf() {
    if constexpr (requires { T::ThisEventSinkMap(); })
        return T::ThisEventSinkMap();
    else
        return nullptr;
}

} // namespace sink
} // namespace fw

#define FW_DECLARE_EVENTSINK_MAP()                                                                           \
private:                                                                                                     \
    static const ::fw::EventSinkEntries s_eventSinkEntries;                                                  \
                                                                                                             \
public:                                                                                                      \
    static const ::fw::EventSinkMap* ThisEventSinkMap();                                                     \
    const ::fw::EventSinkMap* GetEventSinkMap() const override { return ThisEventSinkMap(); }

// Defines Class's table; the entries follow as a braced list: FW_EVENTSINK_MAP(C, B) = { ... };
#define FW_EVENTSINK_MAP(Class, Base)                                                                        \
    const ::fw::EventSinkMap* Class::ThisEventSinkMap() {                                                    \
        static const ::fw::EventSinkMap map{[] { return ::fw::sink::BaseMapOf<Base>(); },                    \
                                            &s_eventSinkEntries};                                            \
        return &map;                                                                                         \
    }                                                                                                        \
    const ::fw::EventSinkEntries Class::s_eventSinkEntries
