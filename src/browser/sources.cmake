list(APPEND LAUNCHER_WIN_SOURCES
  src/browser/custom_control_site.cpp
  src/browser/custom_occ_manager.cpp
  src/browser/imp_idispatch.cpp
  src/browser/web_browser2.cpp
)
