// Calling automation members of a hosted control with the one-byte VTS_* type codes.
#include <utility>
#include <vector>

#include "framework/handles.h"
#include "framework/occ_manager.h"
#include "framework/occ_site.h"

namespace fw::occ {

namespace {

// The VTS_* codes: a VARTYPE in one byte, 0x40 marking "by reference".
constexpr BYTE kByRef = 0x40;

// Reads one argument of type code `code` from the list into `arg`; a BSTR made from a
// wide string is kept in `owned` until the call is over.
bool ReadArg(BYTE code, va_list& args, VARIANT& arg, std::vector<UniqueBstr>& owned) {
    const VARTYPE vt = static_cast<VARTYPE>(code & ~kByRef);
    if (code & kByRef) {
        void* p = va_arg(args, void*);
        if (vt == VT_VARIANT) {
            arg.vt = VT_BYREF | VT_VARIANT;
            arg.pvarVal = static_cast<VARIANT*>(p);
        } else if (vt == VT_BOOL) {
            // The caller hands a VARIANT_BOOL*.
            arg.vt = VT_BYREF | VT_BOOL;
            arg.pboolVal = static_cast<VARIANT_BOOL*>(p);
        } else {
            arg.vt = static_cast<VARTYPE>(VT_BYREF | vt);
            arg.byref = p;
        }
        return true;
    }
    switch (vt) {
    case VT_I2:
        arg.vt = VT_I2;
        arg.iVal = static_cast<SHORT>(va_arg(args, int));
        return true;
    case VT_I4:
        arg.vt = VT_I4;
        arg.lVal = va_arg(args, LONG);
        return true;
    case VT_R4:
        arg.vt = VT_R4;
        arg.fltVal = static_cast<float>(va_arg(args, double));
        return true;
    case VT_R8:
        arg.vt = VT_R8;
        arg.dblVal = va_arg(args, double);
        return true;
    case VT_BSTR: {
        const wchar_t* text = va_arg(args, const wchar_t*);
        arg.vt = VT_BSTR;
        UniqueBstr owner(::SysAllocString(text ? text : L""));
        if (!owner) return false;
        arg.bstrVal = owner.get();
        owned.push_back(std::move(owner));
        return true;
    }
    case VT_DISPATCH:
        arg.vt = VT_DISPATCH;
        arg.pdispVal = va_arg(args, IDispatch*);
        return true;
    case VT_UNKNOWN:
        arg.vt = VT_UNKNOWN;
        arg.punkVal = va_arg(args, IUnknown*);
        return true;
    case VT_BOOL:
        arg.vt = VT_BOOL;
        arg.boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
        return true;
    case VT_VARIANT: // a const VARIANT*, passed on by value
        arg = *va_arg(args, const VARIANT*);
        return true;
    default:
        return false;
    }
}

// The exception information a failed call may fill in, freed when it goes.
struct ExcepInfo : EXCEPINFO {
    ExcepInfo() noexcept : EXCEPINFO{} {}
    ExcepInfo(const ExcepInfo&) = delete;
    ExcepInfo& operator=(const ExcepInfo&) = delete;
    ~ExcepInfo() {
        ::SysFreeString(bstrSource);
        ::SysFreeString(bstrDescription);
        ::SysFreeString(bstrHelpFile);
    }
};

// Stores the call's result as the caller's return type asks.
void StoreResult(VARTYPE returnType, void* returnValue, VARIANT& result) {
    if (returnType == VT_EMPTY || !returnValue) return;
    if (returnType == VT_VARIANT) {
        *static_cast<VARIANT*>(returnValue) = result; // the caller takes over the contents
        ::VariantInit(&result);
        return;
    }
    if (FAILED(::VariantChangeType(&result, &result, 0, returnType))) return;
    switch (returnType) {
    case VT_I2:
        *static_cast<SHORT*>(returnValue) = result.iVal;
        break;
    case VT_I4:
        *static_cast<LONG*>(returnValue) = result.lVal;
        break;
    case VT_BOOL:
        *static_cast<BOOL*>(returnValue) = result.boolVal ? TRUE : FALSE;
        break;
    case VT_BSTR:
        *static_cast<BSTR*>(returnValue) = result.bstrVal;
        result.vt = VT_EMPTY;
        break;
    case VT_DISPATCH:
        *static_cast<IDispatch**>(returnValue) = result.pdispVal;
        result.vt = VT_EMPTY;
        break;
    default:
        break;
    }
}

} // namespace

void InvokeHelperV(COleControlSite* site, DISPID dispid, WORD flags, VARTYPE returnType, void* returnValue,
                   const BYTE* paramTypes, va_list args) {
    IDispatch* dispatch = site ? site->GetControlDispatch() : nullptr;
    if (!dispatch) return;
    try {
        std::vector<UniqueBstr> owned;
        std::vector<BYTE> codes;
        for (const BYTE* p = paramTypes; p && *p; ++p)
            codes.push_back(*p);
        // DISPPARAMS takes the arguments right to left.
        std::vector<VARIANT> argv(codes.size());
        va_list walk;
        va_copy(walk, args);
        bool ok = true;
        for (std::size_t i = 0; i < codes.size() && ok; ++i) {
            VARIANT& arg = argv[codes.size() - 1 - i];
            ::VariantInit(&arg);
            ok = ReadArg(codes[i], walk, arg, owned);
        }
        va_end(walk);
        if (ok) {
            DISPID named = DISPID_PROPERTYPUT;
            DISPPARAMS params{argv.data(), nullptr, static_cast<UINT>(argv.size()), 0};
            if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
                params.rgdispidNamedArgs = &named;
                params.cNamedArgs = 1;
            }
            UniqueVariant result;
            ExcepInfo excep;
            UINT argErr = 0;
            ComPtr<IDispatch> hold(dispatch); // the call may destroy the control
            const HRESULT hr = dispatch->Invoke(dispid,
                                                IID_NULL,
                                                LOCALE_USER_DEFAULT,
                                                flags,
                                                &params,
                                                returnType == VT_EMPTY ? nullptr : result.get(),
                                                &excep,
                                                &argErr);
            // A failed call is dropped: nothing of it may reach the launcher's handlers.
            if (SUCCEEDED(hr)) StoreResult(returnType, returnValue, *result);
        }
    } catch (...) {
    }
}

} // namespace fw::occ
