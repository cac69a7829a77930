# The real game in a real window, under its own virtual X server.
add_test(NAME real_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-window-test $<TARGET_FILE:orvane>)
set_tests_properties(real_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
# A hang-up ends the game through the same clean shutdown as SIGTERM.
add_test(NAME hang_up COMMAND ${CMAKE_CURRENT_LIST_DIR}/hang-up $<TARGET_FILE:orvane>)
set_tests_properties(hang_up PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
# A recorded game replayed headless and played back in a window, to the same trace.
add_test(NAME record_playback
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/record-playback $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-replay>)
set_tests_properties(record_playback PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
# The command line and settings file on the real binary, with no display.
add_test(NAME command_line COMMAND ${CMAKE_CURRENT_LIST_DIR}/command-line-test $<TARGET_FILE:orvane> ${PROJECT_VERSION})
set_tests_properties(command_line PROPERTIES TIMEOUT 60)
# One game pixel per mouse count at two screen sizes and in a window.
add_test(NAME mouse_scale COMMAND ${CMAKE_CURRENT_LIST_DIR}/mouse-scale-test $<TARGET_FILE:orvane>)
set_tests_properties(mouse_scale PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
