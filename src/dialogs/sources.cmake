list(APPEND LAUNCHER_WIN_SOURCES
  src/dialogs/confirm_dlg.cpp
)
