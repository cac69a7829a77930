# Run by cpack before it packs: strips the staged executable the way Debian's
# own packaging does, notes and compiler comments included, which cpack's
# plain strip leaves behind.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_ORVANE_EXECUTABLE}")
foreach(executable IN LISTS staged)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded "${executable}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on ${executable}")
  endif()
endforeach()
if(NOT staged)
  message(FATAL_ERROR "no ${CPACK_ORVANE_EXECUTABLE} staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
