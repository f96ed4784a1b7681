# Builds the generated assets a second time, in another folder, and compares every file with
# the build's own: the same sources give the same bytes. The second build takes the same date
# (SOURCE_DATE_EPOCH) and the same compiler and fonts; qpdf, when there, checks the document.
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SOURCE_DATE}
          ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK}" -G Ninja
          -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
          -DKADRO_BUILD_TESTS=OFF -DKADRO_BUILD_BENCH=OFF
          "-DKADRO_ROUNDED_FONT=${ROUNDED}" "-DKADRO_MONO_FONT=${MONO}" "-DKADRO_DOC_FONT=${DOC}"
          "-DKADRO_DOC_BOLD_FONT=${DOC_BOLD}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the second build failed (${rc}):\n${out}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SOURCE_DATE}
          ${CMAKE_COMMAND} --build "${WORK}" -j 2 --target kadro_assets_generated
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the second build of the assets failed (${rc}):\n${out}")
endif()

set(first "${BUILD_DIR}/resources/generated")
set(second "${WORK}/resources/generated")
file(GLOB names LIST_DIRECTORIES false RELATIVE "${first}" "${first}/*")
file(GLOB again LIST_DIRECTORIES false RELATIVE "${second}" "${second}/*")
list(SORT names)
list(SORT again)
if(NOT names STREQUAL again OR NOT names)
  message(FATAL_ERROR "the two builds made different files:\n${names}\n${again}")
endif()
set(differ)
foreach(name IN LISTS names)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${first}/${name}" "${second}/${name}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND differ "${name}")
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "two builds of the same sources differ in: ${differ}\n(${first}, ${second})")
endif()
list(LENGTH names n)
message(STATUS "two builds gave the same ${n} files")

if(QPDF)
  file(GLOB documents LIST_DIRECTORIES false RELATIVE "${first}" "${first}/KD_INFO*.pdf")
  foreach(document IN LISTS documents)
    execute_process(COMMAND "${QPDF}" --check "${first}/${document}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "qpdf --check ${document} (${rc}):\n${out}")
    endif()
    message(STATUS "qpdf finds ${document} sound")
  endforeach()
endif()
file(REMOVE_RECURSE "${WORK}")
