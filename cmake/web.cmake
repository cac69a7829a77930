# The browser build, with Debian's Emscripten (scripts/build-web sets it up).
# Here: its settings and the stand-in layer; cmake/web_programs.cmake builds
#  - the game as a web page on the web host, in page/: orvane.js, orvane.wasm
#    and orvane.data compressed, the page's own files, its songs rendered to
#    Ogg Vorbis under songs/, and its service worker;
#  - orvane-replay.js and orvane-heavy-frame.js: the replay tool and the heavy
#    frame's timing loop on the headless host, run under Node, whose traces and
#    figures are set against the native build's.
# The bitmaps, sounds and the default font's glyphs come from a native build of
# this tree (ORVANE_NATIVE_BUILD), whose generators made them.
set(ORVANE_NATIVE_BUILD "" CACHE PATH "A native build of this tree, with its generated assets and orvane-fontbake")
if(NOT EXISTS "${ORVANE_NATIVE_BUILD}/orvane-fontbake" OR NOT EXISTS "${ORVANE_NATIVE_BUILD}/bitmaps")
  message(FATAL_ERROR "ORVANE_NATIVE_BUILD must name a built native build directory (scripts/build-web makes one)")
endif()

# Debian's emcc runs its JavaScript optimizer with Node, which finds the
# packaged acorn only through NODE_PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# Windows never maps its lowest 64 KiB, and a name pointer below 0x10000 is a
# resource number (IS_INTRESOURCE). Wasm places data from address 1024, so the
# data and the stack start above that line instead.
add_link_options(-sGLOBAL_BASE=1048576)

set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated")
add_custom_command(OUTPUT "${generated}/default_font_glyphs.cpp"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${generated}"
  COMMAND "${ORVANE_NATIVE_BUILD}/orvane-fontbake" "${generated}/default_font_glyphs.cpp"
  DEPENDS "${ORVANE_NATIVE_BUILD}/orvane-fontbake"
  COMMENT "Baking the default font's glyphs")

# The stand-ins draw text from those glyphs and decode bitmaps with a decoder of their own.
set(ORVANE_SDL_FOLDER without_sdl)
set(ORVANE_FORMATS_GENERATED "${generated}/default_font_glyphs.cpp")
