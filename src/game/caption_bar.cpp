#include "game/caption_bar.h"

#include <algorithm>

#include "framework/module_state.h"
#include "game/window_modes.h"
#include "resource.h"
#include "skin/bitmap_paint.h"

using game::CaptionButton;
using game::Index;
using game::kCaptionButtons;

CGameCaptionBar::CGameCaptionBar(fw::CWnd& owner, const Buttons& buttons)
    : m_owner(owner), m_buttons(buttons) {}

void CGameCaptionBar::LoadArt() {
    for (const game::CaptionButtonInfo& info : kCaptionButtons) {
        CPngButton& button = *m_buttons[Index(info.button)];
        StartPngButtonGdiplus(button);
        // SetPngImage's sizing and raising is left to whoever makes the controls.
        button.LoadStrip(info.image);
    }
    const HINSTANCE resources = fw::AfxGetResourceHandle();
    m_bmpTitleImage.Attach(::LoadBitmapW(resources, MAKEINTRESOURCEW(IDB_TITLE_IMAGE)));
    m_bmpTitleBar.Attach(::LoadBitmapW(resources, MAKEINTRESOURCEW(IDB_TITLE_BAR)));
}

game::PerCaptionButton<game::CaptionSlot> CGameCaptionBar::Slots(int clientWidth) const {
    game::PerCaptionButton<int> strips{};
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        strips[i] = m_buttons[i]->m_nImageWidth;
    return game::LayoutCaption(clientWidth, strips);
}

void CGameCaptionBar::InitControls() {
    for (CPngButton* b : m_buttons)
        if (b->m_pImage) b->CreateSurface();
    fw::CWnd* title = m_owner.GetDlgItem(IDC_GAME_TITLE);
    if (!title) return;
    title->ModifyStyle(0, SS_BITMAP | SS_CENTERIMAGE);
    title->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bmpTitleImage.GetSafeHandle()));
}

void CGameCaptionBar::Show(int mode, bool show) {
    if (fw::CWnd* title = m_owner.GetDlgItem(IDC_GAME_TITLE)) title->ShowWindow(show ? SW_SHOW : SW_HIDE);
    for (const game::CaptionButtonInfo& info : kCaptionButtons)
        m_buttons[Index(info.button)]->ShowWindow(
            show && game::CaptionButtonShown(info.button, mode) ? SW_SHOW : SW_HIDE);
}

void CGameCaptionBar::Layout(int clientWidth) {
    const game::PerCaptionButton<game::CaptionSlot> slots = Slots(clientWidth);
    constexpr UINT kFlags = SWP_NOACTIVATE | SWP_NOZORDER;
    HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_buttons.size()));
    for (std::size_t i = 0; i < m_buttons.size() && batch; ++i)
        batch = ::DeferWindowPos(batch,
                                 m_buttons[i]->m_hWnd,
                                 nullptr,
                                 slots[i].left,
                                 0,
                                 slots[i].width,
                                 game::kCaptionHeight,
                                 kFlags);
    if (batch) {
        ::EndDeferWindowPos(batch);
    } else { // the batch could not be made: one at a time
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            ::SetWindowPos(m_buttons[i]->m_hWnd,
                           nullptr,
                           slots[i].left,
                           0,
                           slots[i].width,
                           game::kCaptionHeight,
                           kFlags);
    }
}

void CGameCaptionBar::AddToolTips() {
    if (m_toolTip) return;
    m_toolTip = std::make_unique<fw::CToolTipCtrl>();
    m_toolTip->Create(&m_owner, 0);
    for (const game::CaptionButtonInfo& info : kCaptionButtons)
        if (info.tip) m_toolTip->AddTool(m_buttons[Index(info.button)], info.tip);
}

void CGameCaptionBar::RelayEvent(MSG* msg) {
    if (!m_toolTip && msg->message == WM_MOUSEMOVE && msg->hwnd) {
        const bool overAButton = std::any_of(m_buttons.begin(), m_buttons.end(), [msg](const CPngButton* b) {
            return b->m_hWnd == msg->hwnd;
        });
        if (overAButton) AddToolTips();
    }
    if (m_toolTip) m_toolTip->RelayEvent(msg);
}

void CGameCaptionBar::Paint(HDC dc, int clientWidth, int mode, bool controlsMade) {
    // The texture (as high as the bar) is stretched, not tiled, across the whole width.
    skin::StretchBitmap(dc, {0, 0, clientWidth, game::kCaptionHeight}, m_bmpTitleBar);
    if (controlsMade)
        PaintControls(dc);
    else
        PaintArt(dc, clientWidth, mode);
}

// Each control painting itself costs a paint cycle of its own (under Wine about as much
// as the whole window's); the window has no WS_CLIPCHILDREN, so it draws over them anyway.
void CGameCaptionBar::PaintControls(HDC dc) {
    const HWND owner = m_owner.m_hWnd;
    const fw::CWnd* title = m_owner.GetDlgItem(IDC_GAME_TITLE);
    const HWND top = ::GetWindow(owner, GW_CHILD);
    // Bottom to top, so that where controls overlap the upper one is drawn last.
    for (HWND child = top ? ::GetWindow(top, GW_HWNDLAST) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDPREV)) {
        if (!::IsWindowVisible(child)) continue;
        RECT place{};
        ::GetWindowRect(child, &place);
        ::MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&place), 2);
        const POINT at{place.left, place.top};
        const SIZE size{place.right - place.left, place.bottom - place.top};
        bool drawn = false;
        if (title && child == title->m_hWnd) {
            drawn = skin::CopyWholeBitmap(dc, at, size, m_bmpTitleImage);
        } else if (const auto* button =
                       dynamic_cast<const CPngButton*>(fw::CWnd::FromHandlePermanent(child))) {
            drawn = button->PaintFaceAt(dc, at, size);
        }
        if (drawn) ::ValidateRect(child, nullptr);
    }
}

// Before the caption controls are made: what they will show, where they will be, bottom to
// top (the title image, then the buttons in load order).
void CGameCaptionBar::PaintArt(HDC dc, int clientWidth, int mode) {
    skin::CopyWholeBitmap(dc, {0, 0}, {game::kTitleImageWidth, game::kCaptionHeight}, m_bmpTitleImage);
    const game::PerCaptionButton<game::CaptionSlot> slots = Slots(clientWidth);
    for (const game::CaptionButtonInfo& info : kCaptionButtons) {
        const game::CaptionSlot& slot = slots[Index(info.button)];
        if (game::CaptionButtonShown(info.button, mode))
            m_buttons[Index(info.button)]->PaintFaceAt(
                dc, {slot.left, 0}, {slot.width, game::kCaptionHeight});
    }
}
