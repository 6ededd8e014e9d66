# GoogleTest programs cross-built for Windows and run under Wine through
# CMake's cross-compiling emulator (a wrapper that points Wine at this build's
# prefix and X display; tools/wine-bench.sh prepares both).
enable_testing()
include(GoogleTest)

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# GoogleTest is built from source with the cross compiler (Debian: package googletest).
find_path(LAUNCHER_GTEST_SOURCE_DIR CMakeLists.txt
  PATHS ${LAUNCHER_GTEST_SOURCE_HINT} /usr/src/googletest /usr/local/src/googletest
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT LAUNCHER_GTEST_SOURCE_DIR)
  message(FATAL_ERROR "GoogleTest sources not found; install the googletest package "
                      "or set LAUNCHER_GTEST_SOURCE_HINT to their folder")
endif()
add_subdirectory(${LAUNCHER_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# The test programs' own code is compiled at -O1 with the Windows and GoogleTest headers
# precompiled once (they are most of each test file's compile time, and the build of the
# tests most of the CI's). The launcher's code in them is launcher_win, built as the
# product is. The header set is compiled by wine_test_headers, whose options each test
# program repeats, so that the compiler accepts the precompiled form for it.
set(LAUNCHER_TEST_CODE_OPTIONS -O1)
target_compile_options(gtest PRIVATE ${LAUNCHER_TEST_CODE_OPTIONS})
target_compile_options(gtest_main PRIVATE ${LAUNCHER_TEST_CODE_OPTIONS})
add_library(wine_test_headers OBJECT ${CMAKE_SOURCE_DIR}/tests/windows/support/precompiled_headers.cpp)
target_link_libraries(wine_test_headers PRIVATE launcher_win gtest)
target_compile_options(wine_test_headers PRIVATE ${LAUNCHER_TEST_CODE_OPTIONS})
launcher_warnings(wine_test_headers)
target_precompile_headers(wine_test_headers PRIVATE
  <windows.h> <commctrl.h> <exdisp.h> <exdispid.h> <olectl.h> <shlobj.h>
  <functional> <memory> <string> <utility> <vector>
  <gtest/gtest.h>)

set(LAUNCHER_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${CMAKE_SOURCE_DIR}/tools/wine-run.in ${LAUNCHER_WINE_RUN}
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LAUNCHER_WINE_RUN})

# add_wine_test(<name> SOURCES <files...> [RESOURCES <rc files...>] [GUI])
# One test program; every GoogleTest case in it becomes a CTest test of its own
# and runs in a fresh process, so a stuck modal loop cannot take others down.
function(add_wine_test name)
  cmake_parse_arguments(T "" "" "SOURCES;RESOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_RESOURCES})
  target_link_libraries(${name} PRIVATE launcher_win wine_test_support wine_test_poisoned_heap wine_test_login_address gtest_main)
  target_link_options(${name} PRIVATE ${LAUNCHER_STATIC_LINK})
  launcher_warnings(${name})
  target_compile_options(${name} PRIVATE ${LAUNCHER_TEST_CODE_OPTIONS} $<$<COMPILE_LANGUAGE:RC>:-c65001>)
  target_precompile_headers(${name} REUSE_FROM wine_test_headers)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 90 RESOURCE_LOCK wine_display)
endfunction()

add_subdirectory(${CMAKE_SOURCE_DIR}/tests/windows ${CMAKE_BINARY_DIR}/tests/windows)
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/e2e ${CMAKE_BINARY_DIR}/tests/e2e)
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/installer ${CMAKE_BINARY_DIR}/tests/installer)
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/signing ${CMAKE_BINARY_DIR}/tests/signing)
