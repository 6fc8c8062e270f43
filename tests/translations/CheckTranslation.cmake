# cmake -DLUPDATE=<lupdate> -DLRELEASE=<lrelease> -DTS=<file.ts> -DSOURCES=<file.lst>
#       -DSCRATCH=<folder> -P CheckTranslation.cmake
# Fails when the sources hold a text that the translation file lacks, when the file holds
# a text that the sources no longer have, or a text without its finished translation. The file itself is left untouched.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
get_filename_component(ts_name "${TS}" NAME)
set(copy "${SCRATCH}/${ts_name}")
file(COPY_FILE "${TS}" "${copy}")

execute_process(COMMAND "${LUPDATE}" -locations none "@${SOURCES}" -ts "${copy}"
  OUTPUT_VARIABLE lupdate_output ERROR_VARIABLE lupdate_output RESULT_VARIABLE lupdate_result)
message("${lupdate_output}")
if(NOT lupdate_result EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${lupdate_result})")
endif()
if(NOT lupdate_output MATCHES "Found [0-9]+ source text\\(s\\) \\(0 new and")
  message(FATAL_ERROR "The sources hold texts that ${ts_name} lacks: run the target update_translations "
    "and translate them")
endif()

if(lupdate_output MATCHES "Kept [1-9][0-9]* obsolete")
  message(FATAL_ERROR "${ts_name} holds texts that the sources no longer have: run the target "
    "update_translations")
endif()

file(STRINGS "${copy}" unfinished REGEX "type=\"unfinished\"")
list(LENGTH unfinished unfinished_count)
if(unfinished_count GREATER 0)
  execute_process(COMMAND grep -B3 "type=\"unfinished\"" "${copy}" OUTPUT_VARIABLE context)
  message(FATAL_ERROR "${unfinished_count} text(s) of ${ts_name} without a finished translation:\n${context}")
endif()

execute_process(COMMAND "${LRELEASE}" "${copy}" -qm "${SCRATCH}/check.qm"
  OUTPUT_VARIABLE lrelease_output ERROR_VARIABLE lrelease_output RESULT_VARIABLE lrelease_result)
message("${lrelease_output}")
if(NOT lrelease_result EQUAL 0)
  message(FATAL_ERROR "lrelease failed (${lrelease_result})")
endif()
if(lrelease_output MATCHES "untranslated" OR lrelease_output MATCHES "[1-9][0-9]* unfinished")
  message(FATAL_ERROR "lrelease reports unfinished or untranslated texts in ${ts_name}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
