# Draws the game's art twice into fresh directories and fails unless both runs
# wrote the same files with the same bytes.
#   cmake -DARTGEN=<orvane-artgen> -DWORK_DIR=<scratch directory> -P art_determinism.cmake
if(NOT ARTGEN OR NOT WORK_DIR)
  message(FATAL_ERROR "usage: cmake -DARTGEN=<orvane-artgen> -DWORK_DIR=<dir> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
foreach(run first second)
  execute_process(COMMAND "${ARTGEN}" "${WORK_DIR}/${run}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} run of ${ARTGEN} failed: ${status}")
  endif()
  file(GLOB_RECURSE ${run}_files LIST_DIRECTORIES false RELATIVE "${WORK_DIR}/${run}" "${WORK_DIR}/${run}/*")
  list(SORT ${run}_files)
endforeach()

if(NOT first_files)
  message(FATAL_ERROR "${ARTGEN} wrote no files")
endif()
if(NOT first_files STREQUAL second_files)
  message(FATAL_ERROR "the two runs wrote different files:\n  ${first_files}\nand\n  ${second_files}")
endif()

set(differing "")
foreach(file IN LISTS first_files)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/first/${file}" "${WORK_DIR}/second/${file}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND differing "${file}")
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "these files differ between two runs (kept in ${WORK_DIR}): ${differing}")
endif()

list(LENGTH first_files count)
message(STATUS "${count} files identical across two runs")
file(REMOVE_RECURSE "${WORK_DIR}")
