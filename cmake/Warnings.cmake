# Warnings are errors on every compiler we build with.
function(launcher_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Werror)
  # GCC pairs a class's destroying operator delete (fw::CWnd's) with no operator new and
  # reports every new/delete of a window object seen in one function as mismatched.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-mismatched-new-delete)
  endif()
  # What GCC's set above covers and clang's does not: a constructor parameter or a lambda's
  # local hiding a member or an outer name (GCC's -Wshadow), an unmarked fall-through
  # (GCC's -Wextra), a variable used where only some paths set it (GCC's -Wall).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wshadow-all -Wimplicit-fallthrough
                                             -Wconditional-uninitialized)
  endif()
endfunction()
