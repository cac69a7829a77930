# The real game in a real window, under its own virtual X server.
add_test(NAME real_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-window-test $<TARGET_FILE:orvane>)
set_tests_properties(real_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
# The command line and settings file on the real binary, with no display.
add_test(NAME command_line COMMAND ${CMAKE_CURRENT_LIST_DIR}/command-line-test $<TARGET_FILE:orvane> ${PROJECT_VERSION})
set_tests_properties(command_line PROPERTIES TIMEOUT 60)
# Natively on Wayland, under a Weston compositor of its own.
add_test(NAME wayland COMMAND ${CMAKE_CURRENT_LIST_DIR}/wayland-test $<TARGET_FILE:orvane>)
set_tests_properties(wayland PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
