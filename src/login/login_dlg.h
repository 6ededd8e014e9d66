// The login skin window: the application's main window, run modally.
#pragma once

#include "framework/dialog.h"
#include "resource.h"

class CLoginActiveDlg;

class CLoginDlg : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()

public:
    explicit CLoginDlg(fw::CWnd* parent = nullptr);

    HICON m_hIcon = nullptr;
    // Which of the two login windows leads a move: TRUE the skin window, FALSE the page window.
    BOOL m_bSkinLeads = FALSE;
    // The page window; deleted by the application after the modal loop.
    CLoginActiveDlg* m_pActiveDlg = nullptr;

protected:
    BOOL OnInitDialog() override;
    // Enter and Esc never end the launcher's run.
    void OnOK() override {}
    void OnCancel() override {}

    void OnClose();
};
