// The game-address rule over a table of URLs.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string_view>

#include "login/game_address.h"

namespace {

struct Case {
    std::wstring_view url;
    bool game;
};

TEST(GameAddress, MatchesEitherMarkerAnywhereCaseSensitively) {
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
        {L"client=1", true},
        {L"gameClient=p", false},
        {L"", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(login::IsGameAddress(cases[i].url), cases[i].game) << "case " << i;
}

} // namespace
