# Installing: the programs, the libraries, the public headers with a CMake
# package and a pkg-config file for hosts, the chart library's registry
# drop-in (chart/CMakeLists.txt), desktop integration and manual pages.
include(CMakePackageConfigHelpers)

# --- public headers: <velmora/...> ------------------------------------------
# Generated at build time from the headers hosts include and what they
# include in turn; the build tree's copy serves the example and the tests
# of the installed form.
set(VELMORA_PUBLIC_HEADER_ROOTS chart/tarvic_graphics.h qthost/control_widget.h qthost/designed_control.h)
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
# The metainfo names a home page and shows screenshots only where they are
# really published: a packager or the project's site sets the addresses;
# without them it has neither (no placeholder host).
set(VELMORA_HOMEPAGE_URL "" CACHE STRING "The project's home page, for the AppStream metainfo (empty: none)")
set(VELMORA_SCREENSHOT_URL "" CACHE STRING
    "Where the screenshots target's pictures are published, for the AppStream metainfo (empty: none)")
file(READ ${PROJECT_SOURCE_DIR}/packaging/velmora.metainfo.xml velmora_metainfo)
set(velmora_metainfo_links "")
if(VELMORA_HOMEPAGE_URL)
  string(APPEND velmora_metainfo_links "  <url type=\"homepage\">${VELMORA_HOMEPAGE_URL}</url>\n")
endif()
if(VELMORA_SCREENSHOT_URL)
  string(APPEND velmora_metainfo_links
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The calculator with the voltage plot, the line window and the Smith chart</caption>\n"
    "      <image>${VELMORA_SCREENSHOT_URL}/velmora-windows.png</image>\n"
    "    </screenshot>\n"
    "    <screenshot>\n"
    "      <caption>The load and the line on the Smith chart</caption>\n"
    "      <image>${VELMORA_SCREENSHOT_URL}/velmora-smith-chart.png</image>\n"
    "    </screenshot>\n"
    "    <screenshot>\n"
    "      <caption>Losses, input impedance and wavelengths of the line</caption>\n"
    "      <image>${VELMORA_SCREENSHOT_URL}/velmora-line.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
string(REPLACE "  <launchable" "${velmora_metainfo_links}  <launchable" velmora_metainfo "${velmora_metainfo}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/velmora.metainfo.xml CONTENT "${velmora_metainfo}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/velmora.metainfo.xml)
install(FILES ${CMAKE_BINARY_DIR}/packaging/velmora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The screenshots: the real program under Xvfb (cmake --build build --target
# screenshots), installed with the package when they have been taken, for
# whoever publishes them at VELMORA_SCREENSHOT_URL.
find_program(VELMORA_XVFB_RUN xvfb-run)
find_program(VELMORA_IMPORT import)
if(VELMORA_XVFB_RUN AND VELMORA_IMPORT)
  add_custom_target(screenshots
    COMMAND ${VELMORA_XVFB_RUN} -a -s "-screen 0 1600x900x24" /usr/bin/python3 -B
            ${PROJECT_SOURCE_DIR}/packaging/screenshots/take_screenshots.py ${CMAKE_BINARY_DIR}/bin
            ${CMAKE_BINARY_DIR}/screenshots
    DEPENDS velmora graphics velmora-regsvr
    COMMENT "Taking the screenshots into ${CMAKE_BINARY_DIR}/screenshots"
    VERBATIM)
endif()
install(DIRECTORY ${CMAKE_BINARY_DIR}/screenshots/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/screenshots
        OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.1 ${PROJECT_SOURCE_DIR}/packaging/velmora-regsvr.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora-touchstone.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/hosting.md ${PROJECT_SOURCE_DIR}/docs/formulas.md
              ${PROJECT_SOURCE_DIR}/docs/packaging.md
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
# From the public headers as installed, with the hosting guide and the
# formula language as its pages; only when Doxygen is there. Every public
# member must carry a /// comment: an undocumented one is a warning, and with
# VELMORA_WERROR (dev.sh, CI) the docs target fails on it. The HTML goes
# into the documentation folder when it has been built (component doc, for
# a distribution's -doc package).
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(DOXYGEN_PROJECT_NAME "velmora")
  set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
  set(DOXYGEN_PROJECT_BRIEF "Hosting Tarvic.Graphics and other velmora components")
  set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/docs)
  set(DOXYGEN_EXTRACT_ALL NO)
  set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
  set(DOXYGEN_WARN_IF_DOC_ERROR YES)
  set(DOXYGEN_WARN_NO_PARAMDOC NO)
  # One comment serves a group of members (a property's get and put, a
  # table of DISPIDs) marked with @{ and @}.
  set(DOXYGEN_DISTRIBUTE_GROUP_DOC YES)
  if(VELMORA_WERROR)
    set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
  endif()
  set(DOXYGEN_WARN_LOGFILE ${CMAKE_BINARY_DIR}/docs/warnings.txt)
  # Includes appear as hosts write them: <velmora/...>.
  set(DOXYGEN_FULL_PATH_NAMES YES)
  set(DOXYGEN_STRIP_FROM_PATH ${VELMORA_PUBLIC_INCLUDE} ${PROJECT_SOURCE_DIR})
  set(DOXYGEN_STRIP_FROM_INC_PATH ${VELMORA_PUBLIC_INCLUDE})
  set(DOXYGEN_SHOW_INCLUDE_FILES YES)
  # The machinery behind the templates hosts call is not part of the interface.
  set(DOXYGEN_EXCLUDE_SYMBOLS detail "*::detail")
  set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/hosting.md)
  set(DOXYGEN_IMAGE_PATH ${PROJECT_SOURCE_DIR}/docs)
  set(DOXYGEN_GENERATE_LATEX NO)
  set(DOXYGEN_QUIET YES)
  doxygen_add_docs(docs ${PROJECT_SOURCE_DIR}/docs/hosting.md ${PROJECT_SOURCE_DIR}/docs/formulas.md
                   ${PROJECT_SOURCE_DIR}/docs/packaging.md
                   ${VELMORA_PUBLIC_INCLUDE}/velmora
                   COMMENT "Writing the API reference to ${CMAKE_BINARY_DIR}/docs/html")
  add_dependencies(docs velmora_public_headers)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/docs/html DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT doc OPTIONAL)
endif()
