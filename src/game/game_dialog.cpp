#include "game/game_dialog.h"

#include "resource.h"

CGameDialog::CGameDialog() : fw::CDialogEx(IDD_GAME, nullptr) {}

void CGameDialog::DoDataExchange(fw::CDataExchange* dx) {
    fw::CDialogEx::DoDataExchange(dx);
    fw::DDX_Control(dx, IDC_BROWSER, m_browser);
}
