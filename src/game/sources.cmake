list(APPEND LAUNCHER_PORTABLE_SOURCES
  src/game/caption_layout.cpp
  src/game/window_modes.cpp
)
list(APPEND LAUNCHER_WIN_SOURCES
  src/game/game_dialog.cpp
)
