# Run by CPack once the files are installed into its staging folder and
# stripped: drops the .comment section (the compilers' version strings) from
# the shipped programs and their modules, as Debian's own packaging does.
file(GLOB _programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT _programs)
  message(FATAL_ERROR "no programs under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
file(GLOB_RECURSE _modules "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/mavrel-*.so")
list(APPEND _programs ${_modules})
foreach(program IN LISTS _programs)
  execute_process(COMMAND ${CPACK_MAVREL_OBJCOPY} --remove-section=.comment ${program} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${program}")
  endif()
endforeach()
