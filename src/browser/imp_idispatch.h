// The script-visible external object (window.external) every hosted page receives.
#pragma once

#include <windows.h>
#include <oaidl.h>

// Answers one member, reached by any name whose first three characters are those
// of "ishldl", whose value is the string "Xzzjpc". Owned by the application, not by
// its reference count: Release never destroys it.
class CImpIDispatch final : public IDispatch {
public:
    static constexpr DISPID DISPID_XXYYZZ = 12345;

    CImpIDispatch() noexcept = default;
    CImpIDispatch(const CImpIDispatch&) = delete;
    CImpIDispatch& operator=(const CImpIDispatch&) = delete;
    // Deleted through its own type only.
    ~CImpIDispatch() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    LONG m_cRef = 0;
};
