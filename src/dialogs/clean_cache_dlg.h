// The cache cleaner: a see-through black veil over the work area with one line of text,
// while a worker thread deletes the URL-cache entries and empties the cookies and
// temporary-internet-files folders. ESC and Enter only ask the worker to stop; the
// dialog ends when the worker reports it is done.
#pragma once

#include <atomic>

#include "dialogs/cache_platform_win.h"
#include "framework/dialog.h"
#include "framework/gdi.h"
#include "framework/handles.h"

// Posted by the worker to the dialog as its last act.
constexpr UINT WM_CLEAN_DONE = WM_USER + 0x67;

class CCleanCacheDlg : public fw::CDialogEx {
    FW_DECLARE_RUNTIME_CLASS(CCleanCacheDlg)
    FW_DECLARE_MESSAGE_MAP()

public:
    // `platform` is what the worker deletes through; null means the system's own.
    explicit CCleanCacheDlg(clean::CachePlatform* platform = nullptr);
    // Stops the worker (cancel, then wait) if it still runs.
    ~CCleanCacheDlg() override;

    fw::CBitmap m_bmpBack;
    fw::CStatic m_staticText;
    // The text's font: the template's, at the veil's 96-DPI resolution.
    fw::CFont m_fontText;
    int m_nDots = 0;
    fw::CBrush m_brKey;
    COLORREF m_clrKey = RGB(255, 0, 0);
    // The worker; owned and waited on by the UI thread only.
    fw::UniqueKernelHandle m_hThread;
    std::atomic<bool> m_bCancel{false};

    // Period of the text animation.
    static constexpr UINT kDotsTimerId = 1;
    static constexpr UINT kDotsPeriodMs = 500;

protected:
    void DoDataExchange(fw::CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Starts the worker on CleanThreadProc; null when it cannot be started.
    virtual HANDLE BeginWorker();

    void OnPaint();
    HBRUSH OnCtlColor(fw::CDC* dc, fw::CWnd* wnd, UINT ctlType);
    void OnTimer(UINT_PTR id);
    LRESULT OnCleanDone(WPARAM wp, LPARAM lp);
    void OnDestroy();

    static unsigned __stdcall CleanThreadProc(void* param);

private:
    void StopWorker() noexcept;

    CWin32CachePlatform m_systemPlatform;
    clean::CachePlatform* m_pPlatform;
    HWND m_hWndReport = nullptr; // where the worker posts WM_CLEAN_DONE; set before it starts
};
