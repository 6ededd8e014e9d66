#include "login/game_address.h"

namespace login {

namespace {
constexpr std::wstring_view kClientMarker = L"client=1";
constexpr std::wstring_view kGameClientMarker = L"gameClient=pc";
} // namespace

bool IsGameAddress(std::wstring_view url) noexcept {
    if (url.find(kClientMarker) != std::wstring_view::npos) return true;
    return url.find(kGameClientMarker) != std::wstring_view::npos;
}

} // namespace login
