cmake_minimum_required(VERSION 3.25)
# Copies the public headers that hosts include, and every project header
# they include in turn, into ${OUT}/velmora, with their includes of each other
# written as <velmora/...>, so that an installed prefix needs only its own
# include folder. Run as: cmake -DSOURCE=<source tree> -DOUT=<folder>
# -DROOTS=<header;...> -DSTAMP=<file> -P PublicHeaders.cmake
set(pending ${ROOTS})
set(done)
file(REMOVE_RECURSE "${OUT}/velmora")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST done)
    continue()
  endif()
  list(APPEND done "${header}")
  if(NOT EXISTS "${SOURCE}/${header}")
    message(FATAL_ERROR "public header ${header} does not exist")
  endif()
  file(READ "${SOURCE}/${header}" text)
  string(REGEX MATCHALL "#include \"[a-z_]+(/[a-z_]+)*/[A-Za-z0-9_]+\\.h\"" includes "${text}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" included "${line}")
    list(APPEND pending "${included}")
  endforeach()
  string(REGEX REPLACE "#include \"([a-z_]+(/[a-z_]+)*/[A-Za-z0-9_]+\\.h)\"" "#include <velmora/\\1>" text "${text}")
  file(WRITE "${OUT}/velmora/${header}" "${text}")
endwhile()
file(WRITE "${STAMP}" "${done}\n")
