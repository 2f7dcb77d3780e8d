# Runs the help compiler at build time:
#   cmake -DCOMPILER=... -DPROJECT=... -DOUTPUT=... -DSOURCE_DIR=... -DSTAMP_PATHS=... -P CompileHelp.cmake
# The time stamped into the help file is SOURCE_DATE_EPOCH when it is set,
# else the time of the last commit that changed the help sources (STAMP_PATHS,
# relative to SOURCE_DIR), else the modification time of the project file. So
# a build of the same sources gives the same bytes, wherever and whenever it runs.

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(epoch "")
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE)
    separate_arguments(paths UNIX_COMMAND "${STAMP_PATHS}")
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%ct -- ${paths}
      OUTPUT_VARIABLE epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET
      RESULT_VARIABLE git_result)
    if(NOT git_result EQUAL 0)
      set(epoch "")
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${SOURCE_DIR}/help/content/RIVUZAVIZ.hhp epoch "%s" UTC)
  endif()
endif()

get_filename_component(project_dir ${PROJECT} DIRECTORY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} ${COMPILER} ${PROJECT} ${OUTPUT}
  WORKING_DIRECTORY ${project_dir}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "The help file ${OUTPUT} could not be compiled.")
endif()
