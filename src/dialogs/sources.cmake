list(APPEND LAUNCHER_PORTABLE_SOURCES
  src/dialogs/cache_walk.cpp
  src/dialogs/extended_path.cpp
)
list(APPEND LAUNCHER_WIN_SOURCES
  src/dialogs/cache_platform_win.cpp
  src/dialogs/clean_cache_dlg.cpp
  src/dialogs/confirm_dlg.cpp
)
