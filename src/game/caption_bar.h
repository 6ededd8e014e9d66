// The game window's title bar: the art of its title image and nine caption buttons, their
// places, tooltips and painting. The window owns the buttons and makes the controls (they
// are items of its template); this unit reaches the buttons in the caption table's order.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/gdi.h"
#include "framework/tooltip.h"
#include "game/caption_layout.h"
#include "skin/png_button.h"

class CGameCaptionBar {
public:
    using Buttons = game::PerCaptionButton<CPngButton*>;

    // owner: the game window; buttons: its caption buttons, by game::CaptionButton.
    CGameCaptionBar(fw::CWnd& owner, const Buttons& buttons);
    CGameCaptionBar(const CGameCaptionBar&) = delete;
    CGameCaptionBar& operator=(const CGameCaptionBar&) = delete;

    CPngButton& Button(game::CaptionButton b) const { return *m_buttons[game::Index(b)]; }

    // The strips in load order (GDI+ started for each button first), the title image and
    // the texture. Nothing is made, sized or shown.
    void LoadArt();
    // Each button's place in a client area clientWidth wide, from the recorded strip widths.
    game::PerCaptionButton<game::CaptionSlot> Slots(int clientWidth) const;
    // Once the controls are made and bound: each button's face surface, and the title image
    // in its static control.
    void InitControls();
    // show: the title image and the buttons `mode` shows; otherwise all hidden.
    void Show(int mode, bool show);
    // The buttons at their places for clientWidth, in one batch.
    void Layout(int clientWidth);

    // The tooltips of the buttons the table gives one; once.
    void AddToolTips();
    fw::CToolTipCtrl* ToolTip() const { return m_toolTip.get(); }
    // Every message the window's loop takes passes here. The tooltips are made when the
    // pointer first moves over a caption button, which is when a tip can first be wanted;
    // from then on the mouse messages go to them.
    void RelayEvent(MSG* msg);

    // The texture stretched across clientWidth, then the title image and the buttons: as the
    // controls draw themselves once they are made, else their art where they will be.
    void Paint(HDC dc, int clientWidth, int mode, bool controlsMade);

    // The texture goes with the window's other shell resources at teardown.
    void ReleaseTexture() { m_bmpTitleBar.DeleteObject(); }
    HBITMAP Texture() const { return static_cast<HBITMAP>(m_bmpTitleBar.GetSafeHandle()); }

private:
    void PaintControls(HDC dc);
    void PaintArt(HDC dc, int clientWidth, int mode);

    fw::CWnd& m_owner;
    Buttons m_buttons;
    fw::CBitmap m_bmpTitleBar;   // the texture, stretched across the width
    fw::CBitmap m_bmpTitleImage; // shown by the static control, which does not own it
    std::unique_ptr<fw::CToolTipCtrl> m_toolTip;
};
