list(APPEND LAUNCHER_WIN_SOURCES
  src/login/login_dlg.cpp
)
