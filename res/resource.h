// Resource ids of the executable.
#pragma once

// Icon group of the application and its windows.
#define IDR_MAINFRAME 128

// Dialog templates.
#define IDD_LOGIN_SKIN 102
#define IDD_GAME 131
#define IDD_LOGIN_PAGE 132
#define IDD_CONFIRM 172
#define IDD_CLEAN_CACHE 173

// Dialog-initialisation data (resource type 240) carries the browser's saved state;
// it has the same number as the template it belongs to.
#define RT_DLGINIT_DATA 240

// Images of resource type "PNG": the login face and the four-state button strips.
#define IDR_PNG_LOGIN_FACE 155
#define IDR_PNG_LOGIN_CLOSE 160
#define IDR_PNG_LOGIN_MIN 162
#define IDR_PNG_BOSS_KEY 164
#define IDR_PNG_CLOSE 166
#define IDR_PNG_FULL_SCREEN 167
#define IDR_PNG_MAXIMIZE 168
#define IDR_PNG_MINIMIZE 169
#define IDR_PNG_REFRESH 170
#define IDR_PNG_SERVER 171
#define IDR_PNG_CONFIRM_OK 175
#define IDR_PNG_CONFIRM_CANCEL 176
#define IDR_PNG_RESTORE 189
#define IDR_PNG_CLEAR_CACHE 1000

// Bitmaps.
#define IDB_TITLE_BAR 136    // game title bar texture, stretched across the width
#define IDB_TITLE_IMAGE 141  // game title artwork at the left of the title bar
#define IDB_CONFIRM_BACK 177 // confirmation dialog panel
#define IDB_CLEAN_VEIL 187   // cache cleaner veil (solid black)

// Controls. Every window that hosts a browser has it as control 1000.
#define IDC_BROWSER 1000

// Game window (template 131).
#define IDC_GAME_CLOSE 1001
#define IDC_GAME_TITLE 1002
#define IDC_GAME_MINIMIZE 1003
#define IDC_GAME_FULL_SCREEN 1004
#define IDC_GAME_BOSS_KEY 1005
#define IDC_GAME_CLEAR_CACHE 1006
#define IDC_GAME_REFRESH 1007
#define IDC_GAME_SERVER 1008
#define IDC_GAME_MAXIMIZE 1009
#define IDC_GAME_RESTORE 1011

// Login page window (template 132).
#define IDC_LOGIN_CLOSE 1005
#define IDC_LOGIN_MIN 1006

// Confirmation dialog (template 172).
#define IDC_CONFIRM_TITLE 1002
#define IDC_CONFIRM_TEXT 1003
#define IDC_CONFIRM_OK 1008
#define IDC_CONFIRM_CANCEL 1009

// Cache cleaner (template 173).
#define IDC_CLEAN_TEXT 1002
#define IDC_CLEAN_FRAME 1009

// Tray menu of the game window.
#define IDM_TRAY_EXIT 1013
