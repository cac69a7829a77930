# The browser build (scripts/build-web puts it in build-web/) against this one,
# and the page in a headless browser. Both skip cleanly where the browser build,
# Node or the browser are missing.
set(ORVANE_WEB_BUILD "${PROJECT_SOURCE_DIR}/build-web" CACHE PATH "The browser build the web tests check")
add_test(NAME web_traces
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/compare-traces $<TARGET_FILE:orvane-replay> ${ORVANE_WEB_BUILD})
set_tests_properties(web_traces PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 300)
add_test(NAME web_page COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-browser-test ${ORVANE_WEB_BUILD})
# It counts the page's frames a second, so it runs alone, as flip_cadence does.
set_tests_properties(web_page PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
# The page's loading: a line throttled to 1.5 Mbit/s, failed files, a missing
# song and offline play. It times the first picture, so it too runs alone.
add_test(NAME web_loading COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-browser-test ${ORVANE_WEB_BUILD}
  ${CMAKE_CURRENT_LIST_DIR}/loading-test.js)
set_tests_properties(web_loading PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 240 RUN_SERIAL TRUE)
# The local server: only regular files of its folder, a taken port refused,
# its threads bounded under many idle connections.
add_test(NAME web_serve COMMAND ${CMAKE_CURRENT_LIST_DIR}/serve-test)
set_tests_properties(web_serve PROPERTIES LABELS web TIMEOUT 120)
