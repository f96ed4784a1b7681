# The README's key tables say what the one description of the keys says, in English: the tables
# that kadro-describe writes stand in the README as they are.
execute_process(COMMAND "${DESCRIBE}" --language en markdown RESULT_VARIABLE rc OUTPUT_VARIABLE tables
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR tables STREQUAL "")
  message(FATAL_ERROR "kadro-describe --language en markdown failed (${rc}):\n${err}")
endif()
file(READ "${README}" readme)
string(FIND "${readme}" "${tables}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The key tables of ${README} differ from the description of the keys "
                      "(src/keys/keys.cpp). Put these in their place:\n\n${tables}")
endif()
message(STATUS "the README's key tables are the description's")
