# Stages the initial user file: "root" and "guest" with empty passwords and the
# first-run marker. An existing file holds the operator's accounts and is kept.
if(EXISTS "${PROGRAM_DIR}/userdata.bf")
  return()
endif()
file(MAKE_DIRECTORY "${PROGRAM_DIR}")
# One empty password line for each account.
set(passwords "${CMAKE_CURRENT_BINARY_DIR}/initial-passwords.txt")
file(WRITE "${passwords}" "\n\n")
execute_process(
  COMMAND "${TOOL}" --program-dir "${PROGRAM_DIR}" --first-run root:5 guest:1
  INPUT_FILE "${passwords}"
  RESULT_VARIABLE result)
file(REMOVE "${passwords}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not write the initial user file")
endif()
