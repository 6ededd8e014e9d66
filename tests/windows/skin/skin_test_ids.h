// Resource ids of the skin tests' own images and templates.
#pragma once

#define IDP_STRIP_20X80 9101
#define IDP_STRIP_20X122 9102
#define IDP_ALPHA_40X30 9103
#define IDP_NOT_A_PNG 9104
#define IDP_PALETTE_40X30 9105
#define IDP_LOGIN_FACE 9106
#define IDP_RAMP_256X256 9107
#define IDP_GAMMA_40X30 9108
#define IDP_MISSING 9199

#define IDD_BUTTONS 9110
#define IDC_BUTTON_A 1101
#define IDC_BUTTON_B 1102

#define IDD_ART_TEXT_SONG 9111
#define IDD_ART_TEXT_SHELL 9112
#define IDC_ART_WIDE 1111
#define IDC_ART_SQUARE 1112
#define IDC_ART_ODD 1113
