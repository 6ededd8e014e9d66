// The control container of one window: it owns the sites of the ActiveX controls
// the window hosts and is their in-place frame.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <vector>

#include "framework/handles.h"
#include "framework/occ_site.h"
#include "framework/occ_template.h"

namespace fw {

class CWnd;

class COleControlContainer final : public occ::SiteContainer {
public:
    // Starts with one reference, the hosting window's (see Release / DestroyAll).
    explicit COleControlContainer(CWnd* wnd);
    COleControlContainer(const COleControlContainer&) = delete;
    COleControlContainer& operator=(const COleControlContainer&) = delete;

    // Creates one control through `site` (made for this container; the container takes over
    // its reference). Returns the site, or null on failure (the site is gone then).
    COleControlSite* CreateControl(COleControlSite* site, const occ::ControlItem& item);
    COleControlSite* CreateControl(COleControlSite* site, REFCLSID clsid, DWORD style, const RECT& pixels,
                                   UINT id);

    COleControlSite* FindItem(UINT id) const;
    // The site whose control window is hwnd or holds it.
    COleControlSite* FindSiteOfWindow(HWND hwnd) const;
    void RemoveSite(COleControlSite* site) override;
    // Destroys every control and forgets the window.
    void DestroyAll();

    HWND GetHostWindow() const override;
    CWnd* GetHostWnd() const noexcept override { return m_pWnd; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IOleWindow
    STDMETHODIMP GetWindow(HWND* hwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;
    // IOleInPlaceUIWindow
    STDMETHODIMP GetBorder(LPRECT border) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
    // IOleInPlaceFrame
    STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
    STDMETHODIMP SetMenu(HMENU shared, HOLEMENU olemenu, HWND activeObject) override;
    STDMETHODIMP RemoveMenus(HMENU shared) override;
    STDMETHODIMP SetStatusText(LPCOLESTR text) override;
    STDMETHODIMP EnableModeless(BOOL enable) override;
    STDMETHODIMP TranslateAccelerator(LPMSG msg, WORD id) override;

private:
    ~COleControlContainer();
    COleControlSite* Adopt(COleControlSite* site, HRESULT created);

    LONG m_cRef = 1;
    CWnd* m_pWnd;
    std::vector<COleControlSite*> m_sites; // one reference each
    ComPtr<IOleInPlaceActiveObject> m_pActiveObject;
};

} // namespace fw
