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
