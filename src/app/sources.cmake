list(APPEND LAUNCHER_WIN_SOURCES
  src/app/app_services.cpp
  src/app/game_handoff.cpp
  src/app/login_app.cpp
)
