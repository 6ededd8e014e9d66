/*
 * Gives page scripts one read-only member on the external object. GetIDsOfNames maps a matching
 * name to DISPID_XXYYZZ, and Invoke answers a property get of that id with a new string.
 */
#include "browser/imp_idispatch.h"

#include <oleauto.h>

namespace {
constexpr wchar_t kMemberName[] = L"ishldl";
constexpr int kComparedChars = 3;
constexpr wchar_t kMemberValue[] = L"Xzzjpc";
} // namespace

STDMETHODIMP CImpIDispatch::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only IUnknown and IDispatch are answered, both with the same pointer, so identity
    // comparisons hold.
    if (riid != IID_IDispatch && riid != IID_IUnknown) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

// The count only counts: a page's script engine raises and lowers it, nothing reads it.
STDMETHODIMP_(ULONG) CImpIDispatch::AddRef() { return static_cast<ULONG>(++m_cRef); }
STDMETHODIMP_(ULONG) CImpIDispatch::Release() { return static_cast<ULONG>(--m_cRef); }

STDMETHODIMP CImpIDispatch::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
STDMETHODIMP CImpIDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

STDMETHODIMP CImpIDispatch::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                          DISPID* rgDispId) {
    HRESULT result = S_OK;
    for (UINT i = 0; i < cNames; ++i) {
        // Only the first three characters of each side are compared; a shorter name
        // compares its terminator and so never matches.
        const wchar_t* name = rgszNames[i] ? rgszNames[i] : L"";
        const int nameLength = static_cast<int>(wcsnlen(name, kComparedChars));
        if (nameLength == kComparedChars &&
            ::CompareStringW(lcid, NORM_IGNOREWIDTH, kMemberName, kComparedChars, name, kComparedChars) ==
                CSTR_EQUAL) {
            rgDispId[i] = DISPID_XXYYZZ;
        } else {
            rgDispId[i] = DISPID_UNKNOWN;
            // One unknown name makes the whole call fail, while the known ones keep their ids.
            result = DISP_E_UNKNOWNNAME;
        }
    }
    return result;
}

STDMETHODIMP CImpIDispatch::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*,
                                   VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    // Calls other than a property get of that id, or without a result slot, change nothing yet
    // still return success.
    if (dispIdMember == DISPID_XXYYZZ && (wFlags & DISPATCH_PROPERTYGET) && pVarResult) {
        ::VariantInit(pVarResult);
        // The caller owns the new BSTR and frees it, for instance with VariantClear.
        pVarResult->bstrVal = ::SysAllocString(kMemberValue);
        pVarResult->vt = VT_BSTR;
    }
    return S_OK;
}
