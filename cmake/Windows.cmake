# The Windows build: the launcher library, the executable and the tests that run under Wine.
enable_language(RC)

set(LAUNCHER_WIN_DEFINITIONS UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
# The login address reaches only the file that holds it: test programs link their own copy
# (tests/windows/support/login_address_nobody_serves.cpp), so they never call the compiled one.
set_source_files_properties(src/login/login_address.cpp PROPERTIES
    COMPILE_DEFINITIONS "LAUNCHER_LOGIN_URL=L\"${LAUNCHER_LOGIN_URL}\"")
set(LAUNCHER_SYSTEM_LIBS gdiplus ole32 oleaut32 uuid comctl32 wininet shell32 shlwapi urlmon
    user32 gdi32 advapi32 kernel32 ws2_32)
# The embedded browser's settings reach only the file that reads them
# (src/browser/browser_build_settings.cpp): a change rebuilds that file alone.
if(LAUNCHER_QUIET_NAVIGATION)
  set(LAUNCHER_BROWSER_SETTINGS LAUNCHER_QUIET_NAVIGATION=1)
else()
  set(LAUNCHER_BROWSER_SETTINGS LAUNCHER_QUIET_NAVIGATION=0)
endif()
if(NOT LAUNCHER_DOCUMENT_MODE STREQUAL "")
  list(APPEND LAUNCHER_BROWSER_SETTINGS LAUNCHER_DOCUMENT_MODE=${LAUNCHER_DOCUMENT_MODE})
endif()
set_source_files_properties(src/browser/browser_build_settings.cpp PROPERTIES
    COMPILE_DEFINITIONS "${LAUNCHER_BROWSER_SETTINGS}")

# The version resource takes the project version (four numbers; a missing one is 0).
foreach(part MAJOR MINOR PATCH TWEAK)
  set(LAUNCHER_VERSION_${part} "${PROJECT_VERSION_${part}}")
  if(LAUNCHER_VERSION_${part} STREQUAL "")
    set(LAUNCHER_VERSION_${part} 0)
  endif()
endforeach()
set(LAUNCHER_VERSION
    ${LAUNCHER_VERSION_MAJOR}.${LAUNCHER_VERSION_MINOR}.${LAUNCHER_VERSION_PATCH}.${LAUNCHER_VERSION_TWEAK})
# Names in the version information of the executable and of the setup program. They become
# string literals in the resource script and the setup script: no quotes, backslashes, "$"
# or line breaks.
set(LAUNCHER_PRODUCT_NAME "QorviSolvane" CACHE STRING "Product name in the version information")
set(LAUNCHER_COMPANY_NAME "QorviSolvane" CACHE STRING "Company name in the version information")
foreach(setting LAUNCHER_PRODUCT_NAME LAUNCHER_COMPANY_NAME)
  if("${${setting}}" STREQUAL "" OR "${${setting}}" MATCHES "[\"\\\\$\n\r\t]")
    message(FATAL_ERROR "${setting} must be a name without quotes, backslashes, \"$\" or line breaks: "
                        "${${setting}}")
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/res/launcher_version.h.in
               ${CMAKE_BINARY_DIR}/generated/launcher_version.h @ONLY)

include(cmake/DelayLoad.cmake)

add_library(launcher_win STATIC ${LAUNCHER_WIN_SOURCES})
target_include_directories(launcher_win PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/res
                                               ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(launcher_win PUBLIC ${LAUNCHER_WIN_DEFINITIONS})
# The delay-import libraries come before the system libraries: their symbols win.
target_link_libraries(launcher_win PUBLIC launcher_portable launcher_delayed_imports ${LAUNCHER_SYSTEM_LIBS})
target_compile_definitions(launcher_portable PUBLIC ${LAUNCHER_WIN_DEFINITIONS})
launcher_warnings(launcher_win)

# The runtime goes in statically: the executable imports only system DLLs.
set(LAUNCHER_STATIC_LINK -static -static-libgcc -static-libstdc++)

add_executable(QorviSolvane WIN32 src/app/the_app.cpp res/launcher.rc)
target_link_libraries(QorviSolvane PRIVATE launcher_win)
# The static runtime's objects bring their debug information (about 280 KB) along; the
# symbol table stays (tests/imports reads it).
target_link_options(QorviSolvane PRIVATE ${LAUNCHER_STATIC_LINK} -mwindows -municode LINKER:--strip-debug)
set_source_files_properties(res/launcher.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/res/resource.h;${CMAKE_BINARY_DIR}/generated/launcher_version.h")
# windres writes no dependency file: the embedded images and the manifest are listed here.
file(GLOB LAUNCHER_RES_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/launcher.manifest
     ${CMAKE_SOURCE_DIR}/res/art/*/*.png ${CMAKE_SOURCE_DIR}/res/art/*/*.bmp ${CMAKE_SOURCE_DIR}/res/art/*/*.ico)
set_property(SOURCE res/launcher.rc APPEND PROPERTY OBJECT_DEPENDS ${LAUNCHER_RES_FILES})
launcher_warnings(QorviSolvane)
target_compile_options(QorviSolvane PRIVATE $<$<COMPILE_LANGUAGE:RC>:-c65001>)
include(cmake/Signing.cmake)
launcher_sign_after_link(QorviSolvane)

# The setup program ships the 32-bit product only.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_subdirectory(${CMAKE_SOURCE_DIR}/installer ${CMAKE_BINARY_DIR}/installer)
endif()

if(LAUNCHER_BUILD_TESTS)
  include(cmake/WineTests.cmake)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/imports ${CMAKE_BINARY_DIR}/tests/imports)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/art_viewer ${CMAKE_BINARY_DIR}/tools/art_viewer)
endif()
if(LAUNCHER_BUILD_BENCHMARKS)
  add_subdirectory(${CMAKE_SOURCE_DIR}/bench ${CMAKE_BINARY_DIR}/bench)
endif()
