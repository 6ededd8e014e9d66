#include "login/game_address.h"

namespace login {

namespace {
constexpr std::wstring_view kClientMarker = L"client=1";
constexpr std::wstring_view kGameClientMarker = L"gameClient=pc";

wchar_t Lower(wchar_t c) noexcept {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whether text starts with prefix (lower case), ASCII letters of text in any case.
bool StartsWithAnyCase(std::wstring_view text, std::wstring_view prefix) noexcept {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i]) return false;
    return true;
}

// "http://" or "https://" (any case) followed by a host: a first character that does not
// end the authority.
bool IsWebAddress(std::wstring_view url) noexcept {
    std::size_t rest = 0;
    if (StartsWithAnyCase(url, L"http://"))
        rest = 7;
    else if (StartsWithAnyCase(url, L"https://"))
        rest = 8;
    else
        return false;
    if (url.size() <= rest) return false;
    const wchar_t first = url[rest];
    return first != L'/' && first != L'\\' && first != L'?' && first != L'#';
}
} // namespace

bool IsGameAddress(std::wstring_view url) noexcept {
    if (!IsWebAddress(url)) return false;
    if (url.find(kClientMarker) != std::wstring_view::npos) return true;
    return url.find(kGameClientMarker) != std::wstring_view::npos;
}

} // namespace login
