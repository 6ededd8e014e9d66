// The process entry: the one application object and the Unicode GUI entry point.
#include "app/login_app.h"

CLoginApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) { return fw::AfxWinMain(instance); }
