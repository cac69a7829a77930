# The real-window tests carry the label "window": the sanitizer run checks
# them for invalid access only (scripts/check-sanitizers says why).

# The real game in a real window, under its own virtual X server.
add_test(NAME real_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-window-test $<TARGET_FILE:orvane>)
set_tests_properties(real_window PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 60)

# One game pixel per mouse count at two screen sizes and in a window.
add_test(NAME mouse_scale COMMAND ${CMAKE_CURRENT_LIST_DIR}/mouse-scale-test $<TARGET_FILE:orvane>)
set_tests_properties(mouse_scale PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 90)

# Losing the focus pauses the game; it comes back, and closes cleanly, paused or not.
add_test(NAME focus_pause COMMAND ${CMAKE_CURRENT_LIST_DIR}/focus-pause-test $<TARGET_FILE:orvane>)
set_tests_properties(focus_pause PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 90)

# Ctrl-C and SIGTERM during the title slides end the game at once.
add_test(NAME title_close COMMAND ${CMAKE_CURRENT_LIST_DIR}/title-close-test $<TARGET_FILE:orvane>)
set_tests_properties(title_close PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 60)

# A virtual game controller moves the ship, fires and quits in the real game.
add_executable(orvane-virtual-pad ${CMAKE_CURRENT_LIST_DIR}/virtual_pad_game.cpp)
target_include_directories(orvane-virtual-pad PRIVATE ${PROJECT_SOURCE_DIR}/platform/host_sdl)
target_link_libraries(orvane-virtual-pad PRIVATE
  "$<LINK_GROUP:RESCAN,orvane_game,orvane_platform,orvane_host_sdl>")
# Beside the game, where its bitmaps and sounds are.
set_target_properties(orvane-virtual-pad PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(orvane-virtual-pad orvane_assets)
add_test(NAME controller_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/controller-test $<TARGET_FILE:orvane-virtual-pad>)
set_tests_properties(controller_window PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 60)

# A hang-up ends the game through the same clean shutdown as SIGTERM.
add_test(NAME hang_up COMMAND ${CMAKE_CURRENT_LIST_DIR}/hang-up $<TARGET_FILE:orvane>)
set_tests_properties(hang_up PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 90)

# A recorded game replayed headless and played back in a window, to the same trace.
add_test(NAME record_playback
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/record-playback $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-replay>)
set_tests_properties(record_playback PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 300)

# The command line and settings file on the real binary, with no display.
add_test(NAME command_line COMMAND ${CMAKE_CURRENT_LIST_DIR}/command-line-test $<TARGET_FILE:orvane> ${PROJECT_VERSION})
set_tests_properties(command_line PROPERTIES TIMEOUT 60)

# A hostile icon in the game's data: one line about it, and the game plays.
add_test(NAME hostile_icon COMMAND ${CMAKE_CURRENT_LIST_DIR}/hostile-icon $<TARGET_FILE:orvane>)
set_tests_properties(hostile_icon PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 60)

# Natively on Wayland, under a Weston compositor of its own.
add_test(NAME wayland COMMAND ${CMAKE_CURRENT_LIST_DIR}/wayland-test $<TARGET_FILE:orvane>)
set_tests_properties(wayland PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 90)

# The real game with hostile songs in place of its own.
add_test(NAME hostile_songs_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/hostile-songs-test $<TARGET_FILE:orvane>)
set_tests_properties(hostile_songs_window PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 90)

# Preloaded into the game to log its presents from outside.
add_library(orvane_present_spy MODULE ${CMAKE_CURRENT_LIST_DIR}/present_spy.cpp)
target_link_libraries(orvane_present_spy PRIVATE ${CMAKE_DL_LIBS})
# Preloaded ahead of the sanitizers' runtime, it must not need that runtime itself.
if(ORVANE_SANITIZE)
  target_compile_options(orvane_present_spy PRIVATE -fno-sanitize=all)
  target_link_options(orvane_present_spy PRIVATE -fno-sanitize=all)
endif()

# The flips keep 60 Hz on fast monitors and a slow one's own rate.
add_test(NAME flip_cadence COMMAND ${CMAKE_CURRENT_LIST_DIR}/flip-cadence-test $<TARGET_FILE:orvane>)
set_tests_properties(flip_cadence PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 120)

# Without a display the game says so and ends.
add_test(NAME no_display COMMAND ${CMAKE_CURRENT_LIST_DIR}/no-display-test $<TARGET_FILE:orvane>)
set_tests_properties(no_display PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 60)

# A window on a small screen fits it with the picture's shape kept.
add_test(NAME window_fit COMMAND ${CMAKE_CURRENT_LIST_DIR}/window-fit-test $<TARGET_FILE:orvane>)
set_tests_properties(window_fit PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 60)

# Every way of presenting and scaling, pixel by pixel, and a monitor that is not there.
add_test(NAME picture_scaling COMMAND ${CMAKE_CURRENT_LIST_DIR}/picture-scaling-test
  $<TARGET_FILE:orvane-present-floor> $<TARGET_FILE:orvane_present_spy>)
set_tests_properties(picture_scaling PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 120)

# --display N puts the game on monitor N of two side by side.
add_test(NAME monitor_choice COMMAND ${CMAKE_CURRENT_LIST_DIR}/monitor-choice-test $<TARGET_FILE:orvane>)
set_tests_properties(monitor_choice PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT 90)
