list(APPEND LAUNCHER_PORTABLE_SOURCES
  src/browser/document_mode.cpp
  src/browser/executable_name.cpp
)

list(APPEND LAUNCHER_WIN_SOURCES
  src/browser/browser_build_settings.cpp
  src/browser/browser_features.cpp
  src/browser/custom_control_site.cpp
  src/browser/custom_occ_manager.cpp
  src/browser/imp_idispatch.cpp
  src/browser/web_browser2.cpp
)
