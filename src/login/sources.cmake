list(APPEND LAUNCHER_PORTABLE_SOURCES
  src/login/game_address.cpp
)
list(APPEND LAUNCHER_WIN_SOURCES
  src/login/login_dlg.cpp
  src/login/login_active_dlg.cpp
  src/login/login_address.cpp
)
