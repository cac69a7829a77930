# cmake --install: the game and its replay tool, their generated data where
# they look for it (share/orvane beside the executable's directory, then
# ORVANE_DATA_DIR), the desktop entry, AppStream data, icons and man pages, so that a Linux desktop
# lists the game and the installed game runs from any directory.
# Each rule names its component, which scripts/package packs on its own: the
# programs with what a desktop reads of them, the data, and the part of the
# General MIDI soundfont, which the packages leave out.

set(ORVANE_APP_ID org.orvane.orvane)
set(ORVANE_PACKAGING "${PROJECT_SOURCE_DIR}/packaging")
set(ORVANE_VERSION "${PROJECT_VERSION}")

# The replay tool goes beside the game: a bug report's recording is stepped
# through with it, and it finds the installed data the way the game does.
install(TARGETS orvane orvane-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

# The asset generators write these beside the executables at build time.
set(ORVANE_SOUNDFONT_PART "orvane-gm.sf2*")
install(DIRECTORY
          "${CMAKE_BINARY_DIR}/bitmaps"
          "${CMAKE_BINARY_DIR}/sounds"
          "${CMAKE_BINARY_DIR}/icons"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane COMPONENT data
        PATTERN "${ORVANE_SOUNDFONT_PART}" EXCLUDE)
install(DIRECTORY "${CMAKE_BINARY_DIR}/sounds" DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane COMPONENT soundfont
        FILES_MATCHING PATTERN "${ORVANE_SOUNDFONT_PART}")
install(DIRECTORY "${CMAKE_BINARY_DIR}/hicolor" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT programs)

install(FILES "${ORVANE_PACKAGING}/${ORVANE_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT programs)

configure_file("${ORVANE_PACKAGING}/orvane.metainfo.xml" "${CMAKE_BINARY_DIR}/${ORVANE_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${ORVANE_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT programs)

# Man pages and Debian's changelog are installed compressed, without a time
# stamp in the gzip header, so that two builds give the same bytes.
#   orvane_install_compressed(FILE DESTINATION): packaging/FILE, its @VARIABLES@ filled in
function(orvane_install_compressed file destination)
  set(filled "${CMAKE_BINARY_DIR}/${file}")
  configure_file("${ORVANE_PACKAGING}/${file}" "${filled}" @ONLY)
  add_custom_command(OUTPUT "${filled}.gz"
    COMMAND gzip -9 -n -c "${filled}" > "${filled}.gz"
    DEPENDS "${filled}"
    COMMENT "Compressing ${file}")
  add_custom_target(orvane_compressed_${file} ALL DEPENDS "${filled}.gz")
  install(FILES "${filled}.gz" DESTINATION "${destination}" COMPONENT programs)
endfunction()
orvane_install_compressed(orvane.6 ${CMAKE_INSTALL_MANDIR}/man6)
orvane_install_compressed(orvane-replay.6 ${CMAKE_INSTALL_MANDIR}/man6)

# Debian wants the copyright file and a compressed changelog in the package's
# documentation directory.
orvane_install_compressed(changelog ${CMAKE_INSTALL_DATADIR}/doc/orvane)
install(FILES "${ORVANE_PACKAGING}/copyright" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvane COMPONENT programs)
