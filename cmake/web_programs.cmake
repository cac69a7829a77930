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
set(headless_link orvane_game orvane_platform orvane_host_headless)

add_executable(orvane-replay tools/replay/main.cpp tools/replay/script.cpp tools/replay/trace.cpp
  tools/replay/png_unavailable.cpp)
target_link_libraries(orvane-replay PRIVATE ${headless_link})
target_link_options(orvane-replay PRIVATE ${node_link_options})

add_executable(orvane-heavy-frame bench/heavy_frame_timing.cpp bench/heavy_play.cpp tests/support/game_window.cpp)
target_include_directories(orvane-heavy-frame PRIVATE tests/support)
target_link_libraries(orvane-heavy-frame PRIVATE ${headless_link})
target_link_options(orvane-heavy-frame PRIVATE ${node_link_options})
