# The warnings both supported compilers (g++ 12, clang 14) give. They are
# errors in the project's own builds (dev.sh and CI turn VELMORA_WERROR on);
# a plain build keeps them warnings, so that a distribution's newer compiler
# with a new warning still builds the package.
option(VELMORA_WERROR "Make compiler warnings errors" OFF)
function(velmora_warnings target)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic
    -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wconversion
    -Wimplicit-fallthrough)
endfunction()
