# Installing: the program, the libraries, the public interface header, a
# desktop entry and an icon. The chart library is registered in the system
# registry under the data directory, which every user's lookups fall back to
# (velmora/registry under each folder of XDG_DATA_DIRS).
# The public interface header and the component-model headers it stands on,
# laid out as in the source tree: hosts add include/velmora to their path.
install(FILES ${PROJECT_SOURCE_DIR}/chart/tarvic_graphics.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmora/chart)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/automation/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmora/automation
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/runtime/automation_types.h ${PROJECT_SOURCE_DIR}/runtime/error.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmora/runtime)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The renderings of the same picture for the sizes desktops ask for first
# (the windows carry them too).
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/velmora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Runs at install time, so the prefix is the one given to cmake --install.
install(CODE "
  set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(regsvr \"\${prefix}/${CMAKE_INSTALL_BINDIR}/velmora-regsvr\")
  set(library \"\${prefix}/${CMAKE_INSTALL_LIBDIR}/velmora/libgraphics.so\")
  set(registry \"\${prefix}/${CMAKE_INSTALL_DATADIR}/velmora/registry\")
  message(STATUS \"Registering \${library} in \${registry}\")
  execute_process(COMMAND \${CMAKE_COMMAND} -E env VELMORA_REGISTRY=\${registry} \${regsvr} \${library}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR \"Registering the chart library failed\")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${registry}/registry.txt\")
")

# `cmake --build build --target uninstall` removes the registration, then
# every installed file.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DBINDIR=${CMAKE_INSTALL_BINDIR} -DLIBDIR=${CMAKE_INSTALL_LIBDIR} -DDATADIR=${CMAKE_INSTALL_DATADIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake)
