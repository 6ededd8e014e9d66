# Native Linux build: the window-free logic and its tests under ASan and UBSan.
set(sanitizers -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
target_compile_options(launcher_portable PRIVATE ${sanitizers})
target_link_options(launcher_portable PUBLIC ${sanitizers})

if(LAUNCHER_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB native_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
  if(native_tests)
    add_executable(native_tests ${native_tests})
    target_link_libraries(native_tests PRIVATE launcher_portable GTest::gtest_main)
    target_compile_options(native_tests PRIVATE ${sanitizers})
    launcher_warnings(native_tests)
    gtest_discover_tests(native_tests)
  endif()
endif()

# The include graph of src/ has no circles (see tools/include-graph.py); the checker's own
# planted circles come first, so a checker that finds nothing cannot pass silently.
if(LAUNCHER_BUILD_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME include_graph.self_test
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/include-graph.py --self-test)
  add_test(NAME include_graph.src
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/include-graph.py ${CMAKE_SOURCE_DIR}/src)
  # The art tool that stores the login face with unfiltered rows keeps every pixel.
  add_test(NAME tools.png_unfiltered
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/tools/png_unfiltered_test.py)
endif()
