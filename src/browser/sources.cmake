list(APPEND LAUNCHER_WIN_SOURCES
  src/browser/custom_occ_manager.cpp
  src/browser/imp_idispatch.cpp
)
