list(APPEND LAUNCHER_PORTABLE_SOURCES
  src/framework/geometry.cpp
  src/framework/template_parse.cpp
)
list(APPEND LAUNCHER_WIN_SOURCES
  src/framework/app.cpp
  src/framework/cmd_target.cpp
  src/framework/control_host.cpp
  src/framework/delay_load.cpp
  src/framework/dialog.cpp
  src/framework/gdi.cpp
  src/framework/message_loop.cpp
  src/framework/module_state.cpp
  src/framework/event_sink.cpp
  src/framework/occ_container.cpp
  src/framework/occ_invoke.cpp
  src/framework/occ_manager.cpp
  src/framework/occ_site.cpp
  src/framework/occ_template.cpp
  src/framework/resource_bytes.cpp
  src/framework/step_profile.cpp
  src/framework/tooltip.cpp
  src/framework/win_thread.cpp
  src/framework/wnd.cpp
)
