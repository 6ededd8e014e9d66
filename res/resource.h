// Resource ids of the executable.
#pragma once

#define IDR_MAINFRAME 128

#define IDD_LOGIN_SKIN 102
#define IDD_GAME 131
#define IDD_LOGIN_PAGE 132
#define IDD_CONFIRM 172
#define IDD_CLEAN_CACHE 173
