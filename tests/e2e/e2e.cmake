# The real game in a real window, under its own virtual X server.
add_test(NAME real_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-window-test $<TARGET_FILE:orvane>)
set_tests_properties(real_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
# The real game with hostile songs in place of its own.
add_test(NAME hostile_songs_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/hostile-songs-test $<TARGET_FILE:orvane>)
set_tests_properties(hostile_songs_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
