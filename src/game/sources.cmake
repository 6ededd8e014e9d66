list(APPEND LAUNCHER_PORTABLE_SOURCES
  src/game/caption_buttons.cpp
  src/game/caption_layout.cpp
  src/game/mode_geometry.cpp
  src/game/window_modes.cpp
)
list(APPEND LAUNCHER_WIN_SOURCES
  src/game/caption_bar.cpp
  src/game/game_dialog.cpp
  src/game/tray_icon.cpp
)
