# The browser build's programs; cmake/web.cmake says what they are.
# The assets beside the programs, where the game and the tools look first.
add_custom_target(orvane_web_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${ORVANE_NATIVE_BUILD}/bitmaps" "${CMAKE_CURRENT_BINARY_DIR}/bitmaps"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${ORVANE_NATIVE_BUILD}/sounds" "${CMAKE_CURRENT_BINARY_DIR}/sounds"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${ORVANE_NATIVE_BUILD}/icons" "${CMAKE_CURRENT_BINARY_DIR}/icons"
  COMMENT "Copying the native build's bitmaps, sounds and icons")

# Programs run under Node see the real file system, from the working directory.
# Their wasm is compiled as they start: the asynchronous path of this Emscripten
# fetches it by URL, which Node's own fetch refuses for a file path.
set(node_link_options -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# wasm-ld, like lld, finds symbols in any archive given, so no group is needed.
set(headless_link orvane_game orvane_winapi orvane_seam orvane_formats orvane_host_headless)

add_executable(orvane-replay programs/replay/main.cpp programs/replay/script.cpp)
target_link_libraries(orvane-replay PRIVATE orvane_session ${headless_link})
target_link_options(orvane-replay PRIVATE ${node_link_options})

add_executable(orvane-heavy-frame bench/heavy_frame_timing.cpp bench/heavy_play.cpp tests/support/game_window.cpp)
target_include_directories(orvane-heavy-frame PRIVATE tests/support)
target_link_libraries(orvane-heavy-frame PRIVATE ${headless_link})
target_link_options(orvane-heavy-frame PRIVATE ${node_link_options})

# The game as a web page on the web host. Asyncify lets the flip and Sleep
# give control back to the browser inside the game's own blocking loop; its
# stack holds the game's frames while they wait.
file(GLOB HOST_WEB_SOURCES CONFIGURE_DEPENDS hosts/web/*.cpp)
list(FILTER HOST_WEB_SOURCES EXCLUDE REGEX "midi_duration\\.cpp$")
add_library(orvane_host_web STATIC ${HOST_WEB_SOURCES})
target_include_directories(orvane_host_web PUBLIC hosts/web)
target_link_libraries(orvane_host_web PUBLIC orvane_seam orvane_midi_duration orvane_picture_changes)
add_executable(orvane programs/web/web_main.cpp)
target_link_libraries(orvane PRIVATE orvane_session orvane_game orvane_winapi orvane_seam orvane_formats orvane_host_web)
# The page reads and writes the session's files (recordings, a trace) through FS. The runtime is
# an ES module, as the page's scripts are: it adds no globals to the page.
target_link_options(orvane PRIVATE -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  -sMODULARIZE=1 -sEXPORT_ES6=1
  "SHELL:--preload-file ${CMAKE_CURRENT_BINARY_DIR}/bitmaps@/bitmaps"
  "SHELL:--preload-file ${CMAKE_CURRENT_BINARY_DIR}/sounds@/sounds"
  # The page plays its songs from renderings of its own: the desktop's soundfont and renderings stay out.
  "SHELL:--exclude-file *.sf2" "SHELL:--exclude-file *.sf2.notes" "SHELL:--exclude-file *.ogg"
  "SHELL:--preload-file ${CMAKE_CURRENT_BINARY_DIR}/icons@/icons")
add_dependencies(orvane orvane_web_assets)


# The page's folder, page/: only what the page loads, and the notices of the
# licenses it ships under; this is what scripts/serve-web serves and what is
# copied to a web host. The page is ours, not Emscripten's HTML output, which
# needs a minifier Debian lacks.
set(page_dir "${CMAKE_CURRENT_BINARY_DIR}/page")
set(page_files)
foreach(file index.html page.js loader.js manifest.webmanifest controls.js touch.js recordings.js)
  configure_file(programs/web/${file} "${page_dir}/${file}" COPYONLY)
  list(APPEND page_files "${page_dir}/${file}")
endforeach()
foreach(size 128 256)
  configure_file("${ORVANE_NATIVE_BUILD}/hicolor/${size}x${size}/apps/orvane.png"
                 "${page_dir}/icons/orvane-${size}.png" COPYONLY)
  list(APPEND page_files "${page_dir}/icons/orvane-${size}.png")
endforeach()
# The game's own notice; Emscripten's, whose runtime and C and C++ libraries
# are in orvane.js and orvane.wasm; and the soundfont's, whose samples the
# songs are rendered from.
foreach(notice "orvane=${PROJECT_SOURCE_DIR}/packaging/copyright"
               "emscripten=/usr/share/doc/emscripten/copyright"
               "fluid-soundfont-gm=/usr/share/doc/fluid-soundfont-gm/copyright")
  string(REPLACE "=" ";" notice "${notice}")
  list(GET notice 0 name)
  list(GET notice 1 source)
  configure_file("${source}" "${page_dir}/licenses/${name}.txt" COPYONLY)
  list(APPEND page_files "${page_dir}/licenses/${name}.txt")
endforeach()

# The runtime, its code and its data go out as gzip streams, which the page
# unpacks itself: no web server has to compress them. -n keeps the build's
# times out, so the same files give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(file orvane.js orvane.wasm orvane.data)
  add_custom_command(OUTPUT "${page_dir}/${file}.gz"
    COMMAND ${GZIP_PROGRAM} -9 -n -c "${CMAKE_CURRENT_BINARY_DIR}/${file}" > "${page_dir}/${file}.gz"
    DEPENDS orvane
    COMMENT "Compressing ${file}")
  list(APPEND page_files "${page_dir}/${file}.gz")
endforeach()

# The songs as the desktop plays them: rendered by the native build's renderer,
# with the desktop host's own sequencer and soundfont, and encoded once, at a
# lower quality than the desktop's (the README says why).
set(song_renderer "${ORVANE_NATIVE_BUILD}/tools/songrender/orvane-song-render")
set(song_soundfont "${ORVANE_NATIVE_BUILD}/sounds/orvane-gm.sf2")
if(NOT EXISTS "${song_renderer}" OR NOT EXISTS "${song_soundfont}")
  message(FATAL_ERROR "No song renderer or soundfont in ${ORVANE_NATIVE_BUILD}: build the native tree with fluid-soundfont-gm installed first")
endif()
set(ORVANE_PAGE_SONG_QUALITY 1)
foreach(name heynow letsroll synthesizer triumph amazoniankiller runawayherehecomes)
  set(ogg "${page_dir}/songs/${name}.ogg")
  add_custom_command(OUTPUT "${ogg}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${page_dir}/songs"
    COMMAND "${song_renderer}" "${song_soundfont}" "${ORVANE_NATIVE_BUILD}/sounds/${name}.mid" "${ogg}"
            ${ORVANE_PAGE_SONG_QUALITY}
    DEPENDS "${song_renderer}" "${song_soundfont}" "${ORVANE_NATIVE_BUILD}/sounds/${name}.mid"
    COMMENT "Rendering the song ${name} for the page")
  list(APPEND page_files "${ogg}")
endforeach()

# The service worker last, with the list of every other file and a name for
# this build of them.
add_custom_command(OUTPUT "${page_dir}/service-worker.js"
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page_dir} -DTEMPLATE=${PROJECT_SOURCE_DIR}/programs/web/service-worker.js
          -P ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake
  DEPENDS ${page_files} programs/web/service-worker.js cmake/web_service_worker.cmake
  COMMENT "Listing the page's files for its service worker")
add_custom_target(orvane_web_page ALL DEPENDS "${page_dir}/service-worker.js")
