# Run by cpack before it packs: strips the staged executables the way Debian's
# own packaging does, notes and compiler comments included, which cpack's
# plain strip leaves behind.
foreach(installed IN LISTS CPACK_ORVANE_EXECUTABLES)
  file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${installed}")
  if(NOT staged)
    message(FATAL_ERROR "no ${installed} staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  endif()
  foreach(executable IN LISTS staged)
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded "${executable}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "strip failed on ${executable}")
    endif()
  endforeach()
endforeach()
