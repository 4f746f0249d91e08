# Warnings are errors on both supported compilers (g++ 12, clang 14).
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wconversion
    -Wimplicit-fallthrough)
endfunction()
