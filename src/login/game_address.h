// The game-address rule: which navigations of the login page belong to the game window.
#pragma once

#include <string_view>

namespace login {

// True when url contains "client=1" or else "gameClient=pc": plain, case-sensitive
// substring searches over the whole text (scheme, host, path, query and fragment alike).
bool IsGameAddress(std::wstring_view url) noexcept;

} // namespace login
