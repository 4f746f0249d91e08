# Installing: the program, the libraries, the public interface header, a
# desktop entry and an icon; the chart library is registered in the system
# registry under the data directory, which every user's lookups fall back to.
set(VELMORA_SYSTEM_REGISTRY ${CMAKE_INSTALL_FULL_DATADIR}/velmora/registry)

install(FILES ${PROJECT_SOURCE_DIR}/chart/tarvic_graphics.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmora)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(CODE "
  set(regsvr \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}/velmora-regsvr\")
  set(library \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_LIBDIR}/velmora/libgraphics.so\")
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    message(STATUS \"Registering \${library} in ${VELMORA_SYSTEM_REGISTRY}\")
    execute_process(COMMAND \${CMAKE_COMMAND} -E env VELMORA_REGISTRY=${VELMORA_SYSTEM_REGISTRY}
                            \${regsvr} \${library} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"Registering the chart library failed\")
    endif()
  else()
    message(STATUS \"Staged install: register with velmora-regsvr after unpacking\")
  endif()
")

# `cmake --build build --target uninstall` removes the registration, then
# every installed file.
configure_file(${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake.in ${CMAKE_BINARY_DIR}/Uninstall.cmake @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/Uninstall.cmake)
