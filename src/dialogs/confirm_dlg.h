// The skinned yes/no dialog that guards leaving the game and changing server. The caller
// sets m_nMode, runs DoModal and acts only on IDOK.
#pragma once

#include "framework/dialog.h"
#include "framework/gdi.h"
#include "skin/png_button.h"

constexpr int CONFIRM_EXIT_GAME = 0;
constexpr int CONFIRM_CHANGE_SERVER = 1;

class CConfirmDlg : public fw::CDialogEx {
    FW_DECLARE_RUNTIME_CLASS(CConfirmDlg)
    FW_DECLARE_MESSAGE_MAP()

public:
    explicit CConfirmDlg(fw::CWnd* parent = nullptr);
    ~CConfirmDlg() override;

    int m_nMode = CONFIRM_EXIT_GAME;
    CPngButton m_btnOK;
    CPngButton m_btnCancel;
    fw::CBitmap m_bmpBackground;
    fw::CStatic m_staticTitle;
    fw::CStatic m_staticText;
    // 12-point Arial for the title and the template's font for the question, both at the
    // panel's own resolution (96 DPI) whatever the screen's scaling.
    fw::CFont m_fontTitle;
    fw::CFont m_fontText;

protected:
    void DoDataExchange(fw::CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnPaint();
    HBRUSH OnCtlColor(fw::CDC* dc, fw::CWnd* wnd, UINT ctlType);
};
