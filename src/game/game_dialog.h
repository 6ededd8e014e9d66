// The game window.
#pragma once

#include "framework/dialog.h"

class CGameDialog : public fw::CDialogEx {
public:
    CGameDialog() = default;
};
