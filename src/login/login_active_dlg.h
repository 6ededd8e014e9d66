// The login page window laid over the skin window.
#pragma once

#include "framework/dialog.h"

class CLoginDlg;

class CLoginActiveDlg : public fw::CDialogEx {
public:
    explicit CLoginActiveDlg(CLoginDlg* owner = nullptr) : m_pOwner(owner) {}

    CLoginDlg* m_pOwner;
};
