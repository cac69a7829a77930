# cpack -G DEB (scripts/package runs it): a Debian package of what
# cmake --install puts in place. Configure with CMAKE_INSTALL_PREFIX=/usr and
# CMAKE_INSTALL_BINDIR=games for Debian's layout: /usr/games/orvane with its data
# in /usr/share/orvane, which the game finds beside its own directory.

set(ORVANE_MAINTAINER "Orvane maintainers <maintainers@users.noreply.c-seed-33619649.example>")

set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "the Orvane developers")
set(CPACK_PACKAGE_CONTACT "${ORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small full-screen 2-D arcade shooter")
set(CPACK_PACKAGE_DESCRIPTION "Steer your ship with the mouse, shoot the saucers falling from the top of
the screen, burn them with napalm, and catch the power-ups: a super bomb
that clears the screen, extra guns and rapid fire. The higher the score, the
more saucers come. There are no lives and no end: play until Escape.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_ORVANE_EXECUTABLES "${CMAKE_INSTALL_BINDIR}/orvane" "${CMAKE_INSTALL_BINDIR}/orvane-replay")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/package-strip.cmake")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the text's font and the songs'
# General MIDI soundfont are found at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fluid-soundfont-gm | sf2-soundfont-gm")
include(CPack)
