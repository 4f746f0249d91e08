# How the project's programs and libraries are linked, for a quicker start:
# the dynamic loader and the kernel do less for each process.
#   --as-needed            no dependency on a library nothing is taken from
#                          (g++ on Debian passes it by default, clang does not)
#   --hash-style=gnu       the symbol hash with a Bloom filter, so a lookup
#                          skips the libraries that lack the symbol
#   -O1                    smaller symbol hash tables
#   -z pack-relative-relocs
#                          the relative relocations of vtables, type
#                          information and tables in the compact RELR form,
#                          fewer pages touched while relocating
#   -Bsymbolic-functions   a library's calls of its own functions bind
#                          inside it at link time, with no symbol lookup at
#                          run time (data stays shared: the run-time library's
#                          state has one copy)
#   -fvisibility-inlines-hidden
#                          inline member functions are not exported, so the
#                          libraries' symbol tables hold only their interface
#                          and what it needs; no code compares the addresses
#                          of inline functions across libraries
# Both compilers use GNU ld on Debian 12 (binutils 2.40, glibc 2.36, which
# reads RELR).
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" VELMORA_LINKER_HAS_RELR)

set(VELMORA_COMPILE_OPTIONS -fvisibility-inlines-hidden)
set(VELMORA_LINK_OPTIONS "LINKER:--as-needed" "LINKER:--hash-style=gnu" "LINKER:-O1"
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:-Bsymbolic-functions>")
if(VELMORA_LINKER_HAS_RELR)
  list(APPEND VELMORA_LINK_OPTIONS "LINKER:-z,pack-relative-relocs")
endif()
add_compile_options(${VELMORA_COMPILE_OPTIONS})
add_link_options(${VELMORA_LINK_OPTIONS})

# A target built as any Qt program is, without the options above and without
# a run path (it needs none of the project's libraries): the floor that
# start-up is measured against.
function(velmora_plain_build target)
  get_target_property(compile_options ${target} COMPILE_OPTIONS)
  get_target_property(link_options ${target} LINK_OPTIONS)
  list(REMOVE_ITEM compile_options ${VELMORA_COMPILE_OPTIONS})
  list(REMOVE_ITEM link_options ${VELMORA_LINK_OPTIONS})
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${compile_options}" LINK_OPTIONS "${link_options}"
    INSTALL_RPATH "")
endfunction()

# The build tree's programs carry the installed run path: it names $ORIGIN,
# where the build tree keeps every program and library. Otherwise CMake pads
# the build tree's run path ($ORIGIN alone) to the installed one's length so
# that installing can edit it in place, and the loader reads each empty entry
# of that padding as the current folder, where it then looked for every
# library first.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
