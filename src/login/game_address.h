// The game-address rule: which navigations of the login page belong to the game window.
#pragma once

#include <string_view>

namespace login {

// True when url is an absolute web address (it starts with "http://" or "https://", the
// scheme in any letter case, and names a host) and contains "client=1" or else
// "gameClient=pc": plain, case-sensitive substring searches over the whole text (host,
// path, query and fragment alike). Any other scheme (file:, javascript:, about:, res:, a
// UNC path, a relative address) is never a game address, whatever it contains: the game
// window has no address bar, so only web pages may be opened there.
bool IsGameAddress(std::wstring_view url) noexcept;

} // namespace login
