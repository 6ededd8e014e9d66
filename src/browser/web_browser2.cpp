#include "browser/web_browser2.h"

#include "framework/occ_manager.h"

namespace {
// {8856F961-340A-11D0-A96B-00C04FD705A2}
constexpr CLSID kWebBrowserClsid = {
    0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

constexpr DISPID kDispidNavigate = 104;
constexpr DISPID kDispidRefresh = -550;
// VTS_BSTR, then four VTS_PVARIANT.
constexpr BYTE kNavigateParams[] = {0x08, 0x4C, 0x4C, 0x4C, 0x4C, 0};
constexpr BYTE kNoParams[] = {0};
} // namespace

FW_IMPLEMENT_DYNAMIC(CWebBrowser2, fw::CWnd)

CWebBrowser2::~CWebBrowser2() = default;

BOOL CWebBrowser2::Create(const wchar_t*, const wchar_t*, DWORD style, const RECT& rect, fw::CWnd* parent,
                          UINT id, void*) {
    if (!parent) return FALSE;
    return fw::occ::CreateControl(*this, kWebBrowserClsid, style, rect, *parent, id) ? TRUE : FALSE;
}

void CWebBrowser2::Navigate(const wchar_t* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                            VARIANT* headers) {
    InvokeHelper(kDispidNavigate,
                 DISPATCH_METHOD,
                 VT_EMPTY,
                 nullptr,
                 kNavigateParams,
                 url,
                 flags,
                 targetFrameName,
                 postData,
                 headers);
}

void CWebBrowser2::Refresh() { InvokeHelper(kDispidRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, kNoParams); }
