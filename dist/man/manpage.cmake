# Writes a manual page from its template: @PROJECT_VERSION@, and
# @MAVREL_CALC_HELP@ as the text `CALC --help` prints, so the page lists the
# commands the program really has.
# cmake -DIN=... -DOUT=... -DPROJECT_VERSION=... [-DCALC=mavrel-calc] -P manpage.cmake
set(MAVREL_CALC_HELP "")
if(CALC)
  execute_process(COMMAND ${CALC} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CALC} --help failed")
  endif()
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(REGEX REPLACE "\n$" "" MAVREL_CALC_HELP "${help}")
endif()
configure_file(${IN} ${OUT} @ONLY)
