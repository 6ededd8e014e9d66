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
endfunction()
