# Installing: the programs, the libraries, the public headers with a CMake
# package and a pkg-config file for hosts, the chart library's registry
# drop-in (chart/CMakeLists.txt), desktop integration and manual pages.
include(CMakePackageConfigHelpers)

# --- public headers: <velmora/...> ------------------------------------------
# Generated at build time from the headers hosts include and what they
# include in turn; the build tree's copy serves the example and the tests
# of the installed form.
set(VELMORA_PUBLIC_HEADER_ROOTS chart/tarvic_graphics.h qthost/control_widget.h)
file(GLOB automation_headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/automation/*.h)
file(GLOB rf_headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/rf/*.h)
list(APPEND VELMORA_PUBLIC_HEADER_ROOTS ${automation_headers} ${rf_headers})
file(GLOB project_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/automation/*.h ${PROJECT_SOURCE_DIR}/runtime/*.h
     ${PROJECT_SOURCE_DIR}/rf/*.h ${PROJECT_SOURCE_DIR}/chart/tarvic_graphics.h ${PROJECT_SOURCE_DIR}/qthost/*.h)
set(VELMORA_PUBLIC_INCLUDE ${CMAKE_BINARY_DIR}/include)
add_custom_command(OUTPUT ${VELMORA_PUBLIC_INCLUDE}/velmora-headers.stamp
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${VELMORA_PUBLIC_INCLUDE}
          "-DROOTS=${VELMORA_PUBLIC_HEADER_ROOTS}" -DSTAMP=${VELMORA_PUBLIC_INCLUDE}/velmora-headers.stamp
          -P ${PROJECT_SOURCE_DIR}/cmake/PublicHeaders.cmake
  DEPENDS ${project_headers} ${PROJECT_SOURCE_DIR}/cmake/PublicHeaders.cmake
  COMMENT "Writing the public headers"
  VERBATIM)
add_custom_target(velmora_public_headers ALL DEPENDS ${VELMORA_PUBLIC_INCLUDE}/velmora-headers.stamp)
install(DIRECTORY ${VELMORA_PUBLIC_INCLUDE}/velmora DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The chart's interface header, with the component model it stands on.
add_library(velmora_graphics_headers INTERFACE)
set_target_properties(velmora_graphics_headers PROPERTIES EXPORT_NAME graphics)
target_include_directories(velmora_graphics_headers INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(velmora_graphics_headers INTERFACE velmora_automation)
target_compile_features(velmora_graphics_headers INTERFACE cxx_std_20)
install(TARGETS velmora_graphics_headers EXPORT VelmoraTargets)

# --- find_package(Velmora CONFIG) and pkg-config ----------------------------
set(VELMORA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora)
install(EXPORT VelmoraTargets NAMESPACE Velmora:: DESTINATION ${VELMORA_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/VelmoraConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/VelmoraConfig.cmake INSTALL_DESTINATION ${VELMORA_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/VelmoraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/VelmoraConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/VelmoraConfigVersion.cmake
        DESTINATION ${VELMORA_CMAKE_DIR})

# The .pc file finds its prefix from its own folder, so it stays right in a
# staged or moved prefix.
file(RELATIVE_PATH VELMORA_PC_TO_PREFIX "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" VELMORA_PC_TO_PREFIX "${VELMORA_PC_TO_PREFIX}")
foreach(pc velmora-graphics velmora-qt-host)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${pc}.pc.in ${CMAKE_BINARY_DIR}/packaging/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# --- desktop integration and manual pages -----------------------------------
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The renderings of the same picture for the sizes desktops ask for first
# (the windows carry them too).
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/velmora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.1 ${PROJECT_SOURCE_DIR}/packaging/velmora-regsvr.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora-touchstone.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/hosting.md ${PROJECT_SOURCE_DIR}/docs/formulas.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/host DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# --- uninstall ---------------------------------------------------------------
# `cmake --build build --target uninstall` removes every installed file, and
# the folders that are the package's own once they are empty. The registry
# drop-in is one of the files: other servers' registrations stay.
set(VELMORA_OWN_FOLDERS ${CMAKE_INSTALL_LIBDIR}/velmora ${CMAKE_INSTALL_INCLUDEDIR}/velmora
    ${CMAKE_INSTALL_DATADIR}/velmora ${VELMORA_CMAKE_DIR} ${CMAKE_INSTALL_DOCDIR})
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt "-DOWN_FOLDERS=${VELMORA_OWN_FOLDERS}"
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)

# --- API reference -------------------------------------------------------------
# From the public headers as installed; only when Doxygen is there.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(DOXYGEN_PROJECT_NAME "velmora")
  set(DOXYGEN_PROJECT_BRIEF "Hosting Tarvic.Graphics and other velmora components")
  set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/docs)
  set(DOXYGEN_EXTRACT_ALL YES)
  set(DOXYGEN_STRIP_FROM_PATH ${VELMORA_PUBLIC_INCLUDE})
  set(DOXYGEN_FULL_PATH_NAMES YES)
  set(DOXYGEN_GENERATE_LATEX NO)
  set(DOXYGEN_QUIET YES)
  doxygen_add_docs(docs ${VELMORA_PUBLIC_INCLUDE}/velmora COMMENT "Writing the API reference to ${CMAKE_BINARY_DIR}/docs/html")
  add_dependencies(docs velmora_public_headers)
endif()
