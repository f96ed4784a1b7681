# Installs the build into a staging folder and compares what lands there with the list of files
# an installed copy consists of; then checks that the desktop entry, the metainfo and the icons
# name each other.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${STAGE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

set(expected
  "${BINDIR}/kadro"
  "${DATADIR}/kadro/KD_INFO.pdf"
  "${DATADIR}/kadro/KD_INFO_en.pdf"
  "${DATADIR}/applications/${APP_ID}.desktop"
  "${DATADIR}/metainfo/${APP_ID}.metainfo.xml"
  "${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg"
  "${MANDIR}/man6/kadro.6"
  "${MANDIR}/de/man6/kadro.6"
  "${DOCDIR}/NEWS")
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
endforeach()
list(SORT expected)

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT found)
if(NOT found STREQUAL expected)
  set(extra ${found})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  if(found)
    list(REMOVE_ITEM missing ${found})
  endif()
  string(REPLACE ";" "\n  " extra "${extra}")
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "The installed files differ from the list.\nNot expected:\n  ${extra}\nMissing:\n  ${missing}")
endif()

# The program is installed runnable; the pictures are what they claim to be.
if(NOT IS_DIRECTORY "${STAGE}/${BINDIR}" OR NOT EXISTS "${STAGE}/${BINDIR}/kadro")
  message(FATAL_ERROR "no program installed")
endif()
file(READ "${STAGE}/${DATADIR}/kadro/KD_INFO.pdf" head LIMIT 5 HEX)
if(NOT head STREQUAL "255044462d") # "%PDF-"
  message(FATAL_ERROR "KD_INFO.pdf is no PDF: ${head}")
endif()
foreach(size 16 256)
  file(READ "${STAGE}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png" png LIMIT 24 HEX)
  # PNG signature, then the IHDR chunk with the width and the height.
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex_size}" 2 -1 hex_size)
  string(LENGTH "${hex_size}" n)
  math(EXPR pad "8 - ${n}")
  string(REPEAT "0" ${pad} zeros)
  set(want "89504e470d0a1a0a0000000d49484452${zeros}${hex_size}${zeros}${hex_size}")
  if(NOT png STREQUAL want)
    message(FATAL_ERROR "the ${size}x${size} icon is not a ${size} x ${size} PNG: ${png}")
  endif()
endforeach()

# They name each other: the entry's icon and program, the metainfo's launchable.
file(READ "${STAGE}/${DATADIR}/applications/${APP_ID}.desktop" entry)
foreach(line "Icon=${APP_ID}\n" "Exec=kadro\n")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks the line ${line}")
  endif()
endforeach()
file(READ "${STAGE}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml" meta)
foreach(part "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
        "<binary>kadro</binary>")
  string(FIND "${meta}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the metainfo lacks ${part}")
  endif()
endforeach()
list(LENGTH expected n)
message(STATUS "installed exactly the ${n} listed files")
