list(APPEND LAUNCHER_WIN_SOURCES
  src/app/app_services.cpp
  src/app/login_app.cpp
)
