# The real game in a real window, under its own virtual X server.
add_test(NAME real_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-window-test $<TARGET_FILE:orvane>)
set_tests_properties(real_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

# One game pixel per mouse count at two screen sizes and in a window.
add_test(NAME mouse_scale COMMAND ${CMAKE_CURRENT_LIST_DIR}/mouse-scale-test $<TARGET_FILE:orvane>)
set_tests_properties(mouse_scale PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)

# Losing the focus pauses the game; it comes back, and closes cleanly, paused or not.
add_test(NAME focus_pause COMMAND ${CMAKE_CURRENT_LIST_DIR}/focus-pause-test $<TARGET_FILE:orvane>)
set_tests_properties(focus_pause PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)

# Ctrl-C and SIGTERM during the title slides end the game at once.
add_test(NAME title_close COMMAND ${CMAKE_CURRENT_LIST_DIR}/title-close-test $<TARGET_FILE:orvane>)
set_tests_properties(title_close PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
