# Warnings are errors on every compiler we build with.
function(launcher_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Werror)
endfunction()
