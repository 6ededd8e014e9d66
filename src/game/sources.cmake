list(APPEND LAUNCHER_WIN_SOURCES
  src/game/game_dialog.cpp
)
