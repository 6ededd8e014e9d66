// An owner-drawn push button whose whole look is one four-face PNG strip: normal, hover,
// pressed and a fourth face that is never shown, stacked top to bottom.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "framework/handles.h"
#include "framework/wnd.h"
#include "skin/strip_faces.h"

class CPngButton : public fw::CButton {
    FW_DECLARE_RUNTIME_CLASS(CPngButton)
    FW_DECLARE_MESSAGE_MAP()

public:
    CPngButton() = default;
    ~CPngButton() override;

    // Loads the strip from the application's resources and sizes the button to one face
    // without moving it; the button also goes to the top of its siblings. Without a
    // loadable strip the button keeps its size and draws nothing.
    void SetPngImage(UINT id);

    // SetPngImage in two halves, for an owner that sizes and places several buttons in one
    // batch: LoadStrip takes the strip and its sizes (false without a strip), the owner
    // sizes the button to m_nImageWidth x m_nFaceHeight and raises it, then CreateSurface.
    // An opaque strip is copied from the art cache's pixels and needs no surface.
    bool LoadStrip(UINT id);
    void CreateSurface();

    // The owner starts GDI+ into this token before SetPngImage (see StartPngButtonGdiplus).
    ULONG_PTR m_gdiplusToken = 0;
    // The strip, shared from the process's art cache (skin/art_cache.h), which owns it.
    Gdiplus::Image* m_pImage = nullptr;
    // The strip's pixels when it is opaque (the art cache's, not owned): each paint copies
    // its face with BitBlt into the paint's DC.
    HBITMAP m_hPixels = nullptr;
    // Drawing surface over the button's window DC for a strip with alpha, made once and
    // used for every paint.
    std::unique_ptr<Gdiplus::Graphics> m_pGraphics;
    BOOL m_bTracking = FALSE;
    BOOL m_bHover = FALSE;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nFaceHeight = 0;

    void DrawItem(DRAWITEMSTRUCT* dis) override;

    // For an owner that paints its controls in its own paint: the face the button's state
    // selects, as DrawItem would draw it, at `at` of the owner's DC and within `size` (the
    // button's window). False, with nothing drawn, unless the strip is copied from pixels.
    bool PaintFaceAt(HDC dc, POINT at, SIZE size) const;

protected:
    void PreSubclassWindow() override;
    // A double-click works as a second press, so it gives a second BN_CLICKED.
    LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    void OnMouseMove(UINT flags, POINT point);
    void OnMouseHover(UINT flags, POINT point);
    void OnMouseLeave();
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    BOOL OnSetCursor(fw::CWnd* wnd, UINT hitTest, UINT message);
    BOOL OnEraseBkgnd(fw::CDC* dc);
    void OnDestroy();

private:
    // Deletes the drawing surface, then gives its window DC back.
    void ReleaseSurface() noexcept;
    // The face `src` of the opaque strip at `at` of dc, at most `size` of it.
    void CopyFace(HDC dc, POINT at, SIZE size, const skin::FaceRect& src) const noexcept;

    fw::WindowDc m_windowDc;
};

// An owner's start of GDI+ for one button: GdiplusStartup into the button's token; on
// failure the user is told and the owner carries on.
void StartPngButtonGdiplus(CPngButton& button);
