// The script external object through IDispatch, as a page's script engine uses it.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <string>

#include "browser/imp_idispatch.h"

namespace {

// kMember is the one DISPID the object recognises; the first test pins its value to 12345.
constexpr DISPID kMember = CImpIDispatch::DISPID_XXYYZZ;

// GetIDsOfNames takes a non-const LPOLESTR array, hence the copy. id starts at 777 so a call that
// never writes it shows up, and the HRESULT comes back through hr.
DISPID IdOf(CImpIDispatch& object, const std::wstring& name, HRESULT* hr) {
    std::wstring copy = name;
    LPOLESTR names[] = {copy.data()};
    DISPID id = 777;
    *hr = object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

// Only the first three characters count, so "ishxyz" matches. "ISH" fails, so case matters, while
// the full-width form matches, so width is folded. "is", "i" and "" are too short, and "xish"
// fails because matching starts at the first character.
TEST(ExternalObject, NamesMatchOnTheirFirstThreeCharactersIgnoringWidthNotCase) {
    struct Case {
        const wchar_t* name;
        bool matches;
    };
    const Case cases[] = {
        {L"ish", true},
        {L"ishldl", true},
        {L"ishxyz", true},
        {L"\xFF49\xFF53\xFF48", true}, // full-width ｉｓｈ
        {L"ISH", false},
        {L"ISHLDL", false},
        {L"is", false},
        {L"i", false},
        {L"", false},
        {L"xxy", false},
        {L"xish", false},
    };
    CImpIDispatch object;
    for (const Case& c : cases) {
        HRESULT hr = E_FAIL;
        const DISPID id = IdOf(object, c.name, &hr);
        EXPECT_EQ(id, c.matches ? kMember : DISPID_UNKNOWN) << "name of length " << wcslen(c.name);
        EXPECT_EQ(hr, c.matches ? S_OK : DISP_E_UNKNOWNNAME);
    }
    EXPECT_EQ(kMember, 12345);
}

// Each entry gets a DISPID even after a miss, with -1 (DISPID_UNKNOWN) for unknown names, and any
// miss makes the whole call return DISP_E_UNKNOWNNAME.
TEST(ExternalObject, MixedCallFillsEveryEntryAndReportsTheUnknownName) {
    CImpIDispatch object;
    std::wstring first = L"ishldl", second = L"foo";
    LPOLESTR names[] = {first.data(), second.data()};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(object.GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 12345);
    EXPECT_EQ(ids[1], -1);

    // Unknown first, known second: the later match does not hide the failure.
    LPOLESTR reversed[] = {second.data(), first.data()};
    EXPECT_EQ(object.GetIDsOfNames(IID_NULL, reversed, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(ids[1], 12345);

    // With a count of zero the call succeeds and writes nothing, so 99 remains.
    DISPID untouched = 99;
    EXPECT_EQ(object.GetIDsOfNames(IID_NULL, names, 0, LOCALE_USER_DEFAULT, &untouched), S_OK);
    EXPECT_EQ(untouched, 99);
}

// The property get writes a freshly allocated six-character BSTR that the caller owns, and
// VariantClear frees it.
TEST(ExternalObject, PropertyGetReturnsTheValueAsABstrTheCallerFrees) {
    CImpIDispatch object;
    VARIANT result;
    ::VariantInit(&result);
    DISPPARAMS none{};
    EXPECT_EQ(object.Invoke(kMember, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_STREQ(result.bstrVal, L"Xzzjpc");
    EXPECT_EQ(::SysStringLen(result.bstrVal), 6u);
    EXPECT_EQ(::VariantClear(&result), S_OK);

    // A script engine's usual flags for a read: method and property get together.
    ::VariantInit(&result);
    EXPECT_EQ(
        object.Invoke(
            kMember, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    ::VariantClear(&result);
}

// A call that is not a get, or a DISPID other than kMember, succeeds without writing result; the
// preset VT_I4 4242 would show any write. The final get with a null result must not fail either.
TEST(ExternalObject, EveryOtherCallSucceedsAndLeavesTheResultAlone) {
    struct Call {
        DISPID id;
        WORD flags;
    };
    const Call calls[] = {
        {kMember, DISPATCH_METHOD},
        {kMember, DISPATCH_PROPERTYPUT},
        {0, DISPATCH_PROPERTYGET},
        {-1, DISPATCH_PROPERTYGET},
        {12346, DISPATCH_PROPERTYGET},
    };
    CImpIDispatch object;
    for (const Call& c : calls) {
        VARIANT result;
        ::VariantInit(&result);
        result.vt = VT_I4;
        result.lVal = 4242;
        DISPPARAMS none{};
        EXPECT_EQ(object.Invoke(c.id, IID_NULL, 0, c.flags, &none, &result, nullptr, nullptr), S_OK);
        EXPECT_EQ(result.vt, VT_I4) << "id " << c.id << " flags " << c.flags;
        EXPECT_EQ(result.lVal, 4242);
    }
    DISPPARAMS none{};
    EXPECT_EQ(object.Invoke(kMember, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
              S_OK);
}

TEST(ExternalObject, AnswersOnlyIDispatchAndIUnknown) {
    CImpIDispatch object;
    for (const IID* iid : {&IID_IDispatch, &IID_IUnknown}) {
        void* out = nullptr;
        EXPECT_EQ(object.QueryInterface(*iid, &out), S_OK);
        EXPECT_EQ(out, static_cast<IDispatch*>(&object));
    }
    // Two successful queries AddRef once each, so m_cRef is 2. The failed queries below leave it
    // unchanged.
    EXPECT_EQ(object.m_cRef, 2);
    for (const IID* iid : {&IID_IOleObject, &IID_IClassFactory, &IID_IPersist}) {
        // The pointer is preset to a non-null value so the check shows that a failed query writes
        // null.
        void* out = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(object.QueryInterface(*iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(object.m_cRef, 2);

    // count starts at 77 so the check shows E_NOTIMPL returns without writing it.
    UINT count = 77;
    EXPECT_EQ(object.GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(count, 77u);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(object.GetTypeInfo(0, 0, &info), E_NOTIMPL);
}

// Release only decrements m_cRef and does not delete: two extra calls take it to -2 and the object
// still answers. The unique_ptr does the actual deletion.
TEST(ExternalObject, ReleaseOnlyCountsEvenBelowZero) {
    auto object = std::make_unique<CImpIDispatch>();
    EXPECT_EQ(object->AddRef(), 1u);
    EXPECT_EQ(object->Release(), 0u);
    object->Release();
    object->Release();
    EXPECT_EQ(object->m_cRef, -2);
    // Still alive and answering: nothing was destroyed.
    HRESULT hr = E_FAIL;
    EXPECT_EQ(IdOf(*object, L"ishldl", &hr), kMember);
}

} // namespace
