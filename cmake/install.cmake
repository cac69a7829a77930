# cmake --install: the game in bin/, its generated data where the desktop host
# looks for it (ORVANE_DATA_DIR), and a desktop entry with its icon so that a
# Linux desktop lists the game and the installed game runs from any directory.

install(TARGETS orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The asset generators write these beside the executables at build time.
install(DIRECTORY
          "${CMAKE_BINARY_DIR}/bitmaps"
          "${CMAKE_BINARY_DIR}/sounds"
          "${CMAKE_BINARY_DIR}/icons"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane
        OPTIONAL)

set(ORVANE_DESKTOP_ENTRY "${CMAKE_BINARY_DIR}/orvane.desktop")
file(CONFIGURE OUTPUT "${ORVANE_DESKTOP_ENTRY}" CONTENT "[Desktop Entry]
Type=Application
Name=Orvane
GenericName=Arcade shooter
Comment=Steer your ship with the mouse and shoot down the falling saucers
Exec=orvane
Icon=orvane
Terminal=false
Categories=Game;ArcadeGame;
")
install(FILES "${ORVANE_DESKTOP_ENTRY}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_BINARY_DIR}/icons/orvane.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
