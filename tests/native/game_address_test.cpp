// The game-address rule over a table of URLs.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string_view>

#include "login/game_address.h"

namespace {

// One URL and whether IsGameAddress should accept it.
struct Case {
    std::wstring_view url;
    bool game;
};

TEST(GameAddress, MatchesEitherMarkerAnywhereCaseSensitively) {
    // The markers are client=1 and gameClient=pc, matched as exact-case substrings even inside the
    // host or fragment. client=10 and xclient=1 match; Client=1, client=2, client= and
    // gameClient=PC do not. A localhost /client path with no marker fails.
    const Case cases[] = {
        {L"http://127.0.0.1:8765/client", false},
        {L"https://login.example/client?user=7", false},
        {L"http://g.example/play?client=1", true},
        {L"http://g.example/play?client=10", true},
        {L"http://g.example/play?xclient=1", true},
        {L"http://g.example/play?Client=1", false},
        {L"http://g.example/play?client=2", false},
        {L"http://g.example/play?client=", false},
        {L"http://g.example/play?gameClient=pc", true},
        {L"http://g.example/play?gameclient=pc", false},
        {L"http://g.example/play?gameClient=PC", false},
        {L"http://g.example/play?gameClient=pc&client=1", true},
        {L"http://g.example/play#client=1", true},
        {L"http://g.example/play#gameClient=pc", true},
        {L"http://client=1.example/play", true},
        {L"http://g.example/client=1/play", true},
        {L"gameClient=p", false},
        {L"", false},
    };
    // A failure reports the row's position in cases.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(login::IsGameAddress(cases[i].url), cases[i].game) << "case " << i;
}

// Only an absolute http: or https: address with a host may reach the game window; every
// other scheme stays the page's own navigation, markers or not.
TEST(GameAddress, OnlyWebAddressesWithAHostQualify) {
    // The scheme's case is ignored (HtTp, HTTPS), but it must open the string, be exactly http or
    // https, and be followed by // and a non-empty host that does not begin with /, ?, # or a
    // backslash. A leading space, httpx, http:, http:/ or a bare //host all fail, whatever markers
    // follow.
    const Case cases[] = {
        {L"https://g.example/play?client=1", true},
        {L"HTTPS://g.example/play?gameClient=pc", true},
        {L"HtTp://g.example/play?client=1", true},
        {L"hTTPs://g.example/play#client=1", true},
        {L"http://127.0.0.1:8765/play?client=1", true},
        {L"file:///C:/windows/win.ini?client=1", false},
        {L"FILE:///C:/x.htm#gameClient=pc", false},
        {L"javascript:void(0)//client=1", false},
        {L"JavaScript:location='http://g.example/?client=1'", false},
        {L"about:blank#gameClient=pc", false},
        {L"res://ieframe.dll/x.htm#client=1", false},
        {L"\\\\host\\share\\x.htm?client=1", false},
        {L"vbscript:msgbox(\"client=1\")", false},
        {L"mk:@MSITStore:C:\\x.chm::/x.htm?client=1", false},
        {L"data:text/html,<a href='?client=1'>", false},
        {L"client=1", false},
        {L"/play?client=1", false},
        {L"play?gameClient=pc", false},
        {L"//g.example/play?client=1", false},
        {L"g.example/play?client=1", false},
        {L" http://g.example/play?client=1", false},
        {L"httpx://g.example/play?client=1", false},
        {L"http:g.example/play?client=1", false},
        {L"http:/g.example/play?client=1", false},
        {L"http:///play?client=1", false},
        {L"http://?client=1", false},
        {L"http://#client=1", false},
        {L"http:\\\\g.example\\play?client=1", false},
        // A backslash right after the scheme's slashes is no host either.
        {L"http://\\\\g.example/play?client=1", false},
        {L"https://\\g.example\\play?gameClient=pc", false},
        {L"https://", false},
        {L"http://g.example/file:///C:/x?client=1", true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(login::IsGameAddress(cases[i].url), cases[i].game) << "case " << i;
}

} // namespace
