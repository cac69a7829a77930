# The real game in a real window, under its own virtual X server.
add_test(NAME real_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-window-test $<TARGET_FILE:orvane>)
set_tests_properties(real_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
add_test(NAME hostile_icon COMMAND ${CMAKE_CURRENT_LIST_DIR}/hostile-icon $<TARGET_FILE:orvane>)
set_tests_properties(hostile_icon PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
