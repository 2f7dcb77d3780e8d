# Installs the build into PREFIX and checks that it holds exactly the installed
# layout; then checks the desktop entry, the AppStream metadata and the file
# type with the desktop's own tools, each when it is present.
string(REPLACE "|" ";" SAMPLE_FILES "${SAMPLE_FILES}")
string(REPLACE "|" ";" ICON_SIZES "${ICON_SIZES}")
set(app_id org.sorvane.Sorvane)
set(mime_type application/x-landscape-texture-table)
set(mime_icon application-x-landscape-texture-table)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
  bin/sorvane
  lib/sorvane/libhhctrl.so
  share/sorvane/RIVUZAVIZ.chm
  share/applications/${app_id}.desktop
  share/mime/packages/${app_id}.xml
  share/metainfo/${app_id}.metainfo.xml
  share/icons/hicolor/scalable/apps/sorvane.svg
  share/icons/hicolor/scalable/mimetypes/${mime_icon}.svg
  share/man/man1/sorvane.1.gz
  share/doc/sorvane/copyright
  share/doc/sorvane/changelog.gz)
foreach(name IN LISTS SAMPLE_FILES)
  list(APPEND expected share/sorvane/SampleData/${name})
endforeach()
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/sorvane.png
                       share/icons/hicolor/${size}x${size}/mimetypes/${mime_icon}.png)
endforeach()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT expected)
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
  message(FATAL_ERROR "Installed layout differs.\nMissing: ${missing}\nUnexpected: ${unexpected}")
endif()

foreach(size IN LISTS ICON_SIZES)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/sorvane.png header LIMIT 24 HEX)
  # PNG signature, IHDR, then the width and the height.
  math(EXPR side_hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${side_hex}" 2 -1 side_hex)
  string(LENGTH "${side_hex}" digits)
  while(digits LESS 8)
    string(PREPEND side_hex 0)
    math(EXPR digits "${digits} + 1")
  endwhile()
  string(TOLOWER "${side_hex}" side_hex)
  if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${side_hex}${side_hex}")
    message(FATAL_ERROR "The ${size}x${size} icon is no PNG of that size: ${header}")
  endif()
endforeach()

function(run_check)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  message(STATUS "${ARGN}\n${output}")
  if(result)
    message(FATAL_ERROR "Check failed (${result}): ${ARGN}\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  run_check(${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${app_id}.desktop)
  if(NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate has remarks:\n${output}")
  endif()
endif()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  # The screenshot's address is not fetched here: the tests run without network.
  run_check(${APPSTREAMCLI} validate --no-net --strict
    ${PREFIX}/share/metainfo/${app_id}.metainfo.xml)
endif()

find_program(XMLLINT xmllint)
if(XMLLINT)
  run_check(${XMLLINT} --noout ${PREFIX}/share/mime/packages/${app_id}.xml)
endif()

# The file type as the desktop sees it: a table is known by its name, and by its
# first line when it has another name.
find_program(UPDATE_MIME_DATABASE update-mime-database)
find_program(MIMETYPE mimetype)
if(UPDATE_MIME_DATABASE AND MIMETYPE)
  set(data ${PREFIX}/check-mime)
  file(MAKE_DIRECTORY ${data}/mime/packages)
  file(COPY ${PREFIX}/share/mime/packages/${app_id}.xml DESTINATION ${data}/mime/packages)
  run_check(${UPDATE_MIME_DATABASE} ${data}/mime)
  configure_file(${SAMPLE_TABLE} ${data}/table.txt COPYONLY)
  configure_file(${SAMPLE_TABLE} ${data}/TABLE.LTD COPYONLY)
  file(WRITE ${data}/other.ltd "A different first line\r\n")
  foreach(file table.txt TABLE.LTD other.ltd)
    run_check(${CMAKE_COMMAND} -E env XDG_DATA_HOME=${data} XDG_DATA_DIRS=/usr/share
      ${MIMETYPE} --brief ${data}/${file})
    string(STRIP "${output}" output)
    if(NOT output STREQUAL "${mime_type}")
      message(FATAL_ERROR "${file} is taken for ${output}, not ${mime_type}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${data})
endif()
