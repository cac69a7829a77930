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
# The local server: only regular files of its folder, even with a folder
# swapped for a link while asked for; a taken port refused; its threads
# bounded under idle connections and trickled heads, one address's share too.
add_test(NAME web_serve COMMAND ${CMAKE_CURRENT_LIST_DIR}/serve-test)
set_tests_properties(web_serve PROPERTIES LABELS web TIMEOUT 120)
# The browser's own Escape, a tab switch and the next Escape, as real X input
# to a chromium window on a virtual X server of the test's own.
add_test(NAME web_escape_window
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-browser-test ${ORVANE_WEB_BUILD} ${CMAKE_CURRENT_LIST_DIR}/escape-window-test.js --window)
set_tests_properties(web_escape_window PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 120)
# The page's own controls, a stubbed game controller and touch on a phone and a tablet.
add_test(NAME web_controls COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-browser-test ${ORVANE_WEB_BUILD} ${CMAKE_CURRENT_LIST_DIR}/controls-test.js)
set_tests_properties(web_controls PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 240)
# Recordings made in the page replayed natively, and native ones played in the page, to equal traces.
add_test(NAME web_recordings
  COMMAND ${CMAKE_COMMAND} -E env ORVANE_REPLAY=$<TARGET_FILE:orvane-replay>
          ${CMAKE_CURRENT_LIST_DIR}/run-browser-test ${ORVANE_WEB_BUILD} ${CMAKE_CURRENT_LIST_DIR}/recordings-test.js)
set_tests_properties(web_recordings PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 240)
# The page on each engine through the same checks (tests/web/engines-test.js):
# title, start, song, steering and Escape with real X input, a native
# recording to its trace, offline play; each engine's browsers one after the
# other on an X server of the test's own.
function(orvane_web_engine_test engine)
  add_test(NAME web_engine_${engine}
    COMMAND ${CMAKE_COMMAND} -E env ORVANE_REPLAY=$<TARGET_FILE:orvane-replay> NODE_PATH=${PROJECT_SOURCE_DIR}/node_modules
            sh -c "command -v node >/dev/null || { echo 'SKIP: no node'; exit 77; }; exec node \"$@\"" node
            ${CMAKE_CURRENT_LIST_DIR}/engines-test.js ${engine} ${ORVANE_WEB_BUILD} ${ARGN})
  # One engine at a time: each runs a browser and the game in it at full speed.
  set_tests_properties(web_engine_${engine} PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 300
                       RESOURCE_LOCK web_engine)
endfunction()
orvane_web_engine_test(chromium)
orvane_web_engine_test(firefox)
# WebKit hands the page the Escape that drops the lock before it says the lock
# is gone: the page takes it as the browser's, and the game pauses.
orvane_web_engine_test(webkit)
# The README's table of the page's files holds the build's sizes.
add_test(NAME web_readme_sizes
  COMMAND node ${CMAKE_CURRENT_LIST_DIR}/readme-sizes-test.js ${PROJECT_SOURCE_DIR}/README.md ${ORVANE_WEB_BUILD})
set_tests_properties(web_readme_sizes PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 30)
