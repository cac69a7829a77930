# The real-window tests carry the label "window": the sanitizer run checks
# them for invalid access only (scripts/check-sanitizers says why), and CI
# runs them a few at a time. Each skips (77) where its tools are missing.
#   orvane_window_test(NAME SCRIPT TIMEOUT ARGUMENTS...)
function(orvane_window_test name script timeout)
  add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script} ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS window SKIP_RETURN_CODE 77 TIMEOUT ${timeout})
endfunction()

# The real game in a real window, under its own virtual X server.
orvane_window_test(real_window run-window-test 60 $<TARGET_FILE:orvane>)

# One game pixel per mouse count at two screen sizes and in a window.
orvane_window_test(mouse_scale mouse-scale-test 90 $<TARGET_FILE:orvane>)

# Losing the focus pauses the game; it comes back, and closes cleanly, paused or not.
orvane_window_test(focus_pause focus-pause-test 90 $<TARGET_FILE:orvane>)

# The host's keys: pause, mute, full screen; the game sees none of them.
orvane_window_test(host_keys host-keys-test 90 $<TARGET_FILE:orvane>)

# F11 and M in play are kept in the settings file for the next start.
orvane_window_test(kept_choices kept-choices-test 120 $<TARGET_FILE:orvane>)

# F12 saves the game's own picture in the player's pictures folder.
orvane_window_test(screenshot screenshot-test 90 $<TARGET_FILE:orvane>)

# Ctrl-C and SIGTERM during the title slides end the game at once.
orvane_window_test(title_close title-close-test 60 $<TARGET_FILE:orvane>)

# Clicks and keys shorter than a frame count once each, chosen keys fire;
# Escape ends the title; no sound library lines.
orvane_window_test(instant_presses instant-presses-test 120 $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-replay>)

# A start-up that fails on an 8-bit display: the Error! box, and every signal ending it.
orvane_window_test(error_box error-box-test 60 $<TARGET_FILE:orvane>)

# A virtual game controller moves the ship, fires and quits in the real game.
add_executable(orvane-virtual-pad ${CMAKE_CURRENT_LIST_DIR}/virtual_pad_game.cpp)
target_link_libraries(orvane-virtual-pad PRIVATE
  "$<LINK_GROUP:RESCAN,orvane_game,${ORVANE_STAND_INS},orvane_host_sdl>")
# Beside the game, where its bitmaps and sounds are.
set_target_properties(orvane-virtual-pad PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(orvane-virtual-pad orvane_assets)
orvane_window_test(controller_window controller-test 60 $<TARGET_FILE:orvane-virtual-pad>)

# A hang-up ends the game through the same clean shutdown as SIGTERM.
orvane_window_test(hang_up hang-up 90 $<TARGET_FILE:orvane>)

# A recorded game replayed headless and played back in a window, to the same trace.
orvane_window_test(record_playback record-playback 300 $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-replay>)

# The music's and the effects' volume settings, measured in the mixed sound.
orvane_window_test(sound_volume sound-volume-test 150 $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-replay>)

# A playback at several times its speed plays the recording's very frames.
orvane_window_test(playback_speed playback-speed-test 120 $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-replay>)

# The command line and settings file on the real binary, with no display.
add_test(NAME command_line COMMAND ${CMAKE_CURRENT_LIST_DIR}/command-line-test $<TARGET_FILE:orvane> ${PROJECT_VERSION})
set_tests_properties(command_line PROPERTIES TIMEOUT 60)

# A hostile icon in the game's data: one line about it, and the game plays.
orvane_window_test(hostile_icon hostile-icon 60 $<TARGET_FILE:orvane>)

# Natively on Wayland, under a Weston compositor of its own.
orvane_window_test(wayland wayland-test 90 $<TARGET_FILE:orvane>)

# The real game with hostile songs in place of its own.
orvane_window_test(hostile_songs_window hostile-songs-test 90 $<TARGET_FILE:orvane>)

# Preloaded into the game to log its presents from outside.
add_library(orvane_present_spy MODULE ${CMAKE_CURRENT_LIST_DIR}/present_spy.cpp)
target_link_libraries(orvane_present_spy PRIVATE ${CMAKE_DL_LIBS})
# It reads SDL's events as the game gets them, with SDL's own declarations.
target_include_directories(orvane_present_spy PRIVATE ${SDL2_INCLUDE_DIRS})
# Preloaded ahead of the sanitizers' runtime, it must not need that runtime itself.
if(ORVANE_SANITIZE)
  target_compile_options(orvane_present_spy PRIVATE -fno-sanitize=all)
  target_link_options(orvane_present_spy PRIVATE -fno-sanitize=all)
endif()

# The flips keep 60 Hz on fast monitors and a slow one's own rate. It times
# frames to the millisecond with four games of its own at once, so it runs
# alone: beside other window tests on a small machine the games were woken
# too late to measure.
orvane_window_test(flip_cadence flip-cadence-test 120 $<TARGET_FILE:orvane>)
set_tests_properties(flip_cadence PROPERTIES RUN_SERIAL TRUE)

# The game and orvane-replay find their data started from anywhere, and
# without any the game says so and ends.
orvane_window_test(data_place data-place-test 90 $<TARGET_FILE:orvane> ${ORVANE_DATA_DIR} $<TARGET_FILE:orvane-replay>)

# Without a display the game says so and ends.
orvane_window_test(no_display no-display-test 60 $<TARGET_FILE:orvane>)

# A window on a small screen fits it with the picture's shape kept.
orvane_window_test(window_fit window-fit-test 60 $<TARGET_FILE:orvane>)

# Every way of presenting and scaling, pixel by pixel, and a monitor that is not there.
orvane_window_test(picture_scaling picture-scaling-test 120 $<TARGET_FILE:orvane-present-floor> $<TARGET_FILE:orvane_present_spy>)

# --display N puts the game on monitor N of two side by side.
orvane_window_test(monitor_choice monitor-choice-test 90 $<TARGET_FILE:orvane>)

# Every end of a session, with each of its outputs, leaves them whole.
find_package(X11 REQUIRED)
add_executable(orvane-close-window ${CMAKE_CURRENT_LIST_DIR}/close_window.cpp)
target_link_libraries(orvane-close-window PRIVATE X11::X11)
orvane_window_test(session_ends session-ends 420 $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-replay>
  $<TARGET_FILE:orvane-close-window>)
