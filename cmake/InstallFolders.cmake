# The first install rule: records in the install manifest, as folders, the
# topmost folders of the installation that do not exist yet, so that the
# uninstall target can remove what the install created, and nothing that was
# there before. Included before every other install rule.
# Every destination folder of the install rules; a new rule with a new
# destination adds it here.
set(velmora_install_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR}/velmora
    ${CMAKE_INSTALL_LIBDIR}/cmake/Velmora ${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_INCLUDEDIR}/velmora
    ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_DATADIR}/velmora/registry ${CMAKE_INSTALL_MANDIR}/man1
    ${CMAKE_INSTALL_DOCDIR})
foreach(size 16 24 32 48 64 128 256)
  list(APPEND velmora_install_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "
  set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(folder ${velmora_install_folders})
    if(IS_ABSOLUTE \"\${folder}\")
      continue()
    endif()
    # From the prefix down: the first missing folder is the one to record.
    set(path \"\${prefix}\")
    set(parts \"\${folder}\")
    string(REPLACE \"/\" \";\" parts \"\${parts}\")
    if(NOT EXISTS \"\${path}\")
      set(parts \"\")
    endif()
    foreach(part IN LISTS parts)
      if(NOT EXISTS \"\${path}\")
        break()
      endif()
      set(path \"\${path}/\${part}\")
    endforeach()
    list(FIND CMAKE_INSTALL_MANIFEST_FILES \"\${path}/\" recorded)
    if(NOT EXISTS \"\${path}\" AND recorded EQUAL -1)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${path}/\")
    endif()
  endforeach()
")
