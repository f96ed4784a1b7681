# The desktop's own validators on the desktop entry and the AppStream metainfo.
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message("skipped: desktop-file-validate or appstreamcli missing (Debian: desktop-file-utils, appstream)")
  return()
endif()
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${DESKTOP}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
# It prints nothing for a valid entry, and hints only as such.
if(NOT rc EQUAL 0 OR out MATCHES "error|warning")
  message(FATAL_ERROR "desktop-file-validate ${DESKTOP} (${rc}):\n${out}")
endif()
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --pedantic "${METAINFO}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate ${METAINFO} (${rc}):\n${out}")
endif()
message(STATUS "${out}")
