# Preloaded into the game to log its presents from outside.
add_library(orvane_present_spy MODULE ${CMAKE_CURRENT_LIST_DIR}/present_spy.cpp)
target_link_libraries(orvane_present_spy PRIVATE ${CMAKE_DL_LIBS})

# The real game in a real window, under its own virtual X server.
add_test(NAME real_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-window-test $<TARGET_FILE:orvane>)
set_tests_properties(real_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

# The flips keep 60 Hz on fast monitors and a slow one's own rate.
add_test(NAME flip_cadence COMMAND ${CMAKE_CURRENT_LIST_DIR}/flip-cadence-test $<TARGET_FILE:orvane>)
set_tests_properties(flip_cadence PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# Without a display the game says so and ends.
add_test(NAME no_display COMMAND ${CMAKE_CURRENT_LIST_DIR}/no-display-test $<TARGET_FILE:orvane>)
set_tests_properties(no_display PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

# A window on a small screen fits it with the picture's shape kept.
add_test(NAME window_fit COMMAND ${CMAKE_CURRENT_LIST_DIR}/window-fit-test $<TARGET_FILE:orvane>)
set_tests_properties(window_fit PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

# Every way of presenting and scaling, pixel by pixel, and the monitor chosen.
add_test(NAME picture_scaling COMMAND ${CMAKE_CURRENT_LIST_DIR}/picture-scaling-test
  $<TARGET_FILE:orvane-present-floor> $<TARGET_FILE:orvane_present_spy>)
set_tests_properties(picture_scaling PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
