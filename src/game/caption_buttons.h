// The game window's nine caption buttons: one table, indexed by one enum in the order
// their strips load (which is also their order from the top of the stacking down).
#pragma once

#include <array>
#include <cstddef>

#include "resource.h"

namespace game {

enum class CaptionButton {
    Close,
    Restore,
    Maximize,
    Minimize,
    FullScreen,
    BossKey,
    Refresh,
    Server,
    ClearCache
};
constexpr std::size_t kCaptionButtonCount = 9;

// One value per caption button, at Index(button).
template <class T> using PerCaptionButton = std::array<T, kCaptionButtonCount>;
constexpr std::size_t Index(CaptionButton b) { return static_cast<std::size_t>(b); }

struct CaptionButtonInfo {
    CaptionButton button;
    int id;             // the control in template 131, and its command
    unsigned image;     // its PNG strip
    const wchar_t* tip; // its tooltip; null for none
    int trim;           // pixels of the strip's labelled edge left out of the button's width
};

inline constexpr PerCaptionButton<CaptionButtonInfo> kCaptionButtons = {{
    {CaptionButton::Close, IDC_GAME_CLOSE, IDR_PNG_CLOSE, nullptr, 0},
    {CaptionButton::Restore, IDC_GAME_RESTORE, IDR_PNG_RESTORE, L"还原", 0},
    {CaptionButton::Maximize, IDC_GAME_MAXIMIZE, IDR_PNG_MAXIMIZE, L"最大化", 0},
    {CaptionButton::Minimize, IDC_GAME_MINIMIZE, IDR_PNG_MINIMIZE, L"最小化", 0},
    {CaptionButton::FullScreen, IDC_GAME_FULL_SCREEN, IDR_PNG_FULL_SCREEN, L"按F11进入/退出全屏", 0},
    {CaptionButton::BossKey, IDC_GAME_BOSS_KEY, IDR_PNG_BOSS_KEY, nullptr, 2},
    {CaptionButton::Refresh, IDC_GAME_REFRESH, IDR_PNG_REFRESH, nullptr, 2},
    {CaptionButton::Server, IDC_GAME_SERVER, IDR_PNG_SERVER, nullptr, 0},
    {CaptionButton::ClearCache, IDC_GAME_CLEAR_CACHE, IDR_PNG_CLEAR_CACHE, nullptr, 2},
}};

constexpr const CaptionButtonInfo& Info(CaptionButton b) { return kCaptionButtons[Index(b)]; }

// Whether the caption of a window in `mode` shows button b (see CaptionControlsShown).
bool CaptionButtonShown(CaptionButton b, int mode);

} // namespace game
