# Holds the #include "..." lines of every source to the folder table of cmake/layers.cmake.
#   cmake -DSOURCE_DIR=DIR [-DSTAMP=FILE] -P cmake/check_includes.cmake
# Every file of every tree counts (_win, _native, _dll and gallery files alike, whatever #if
# surrounds the line). Fails with one line per include that the table does not allow; writes
# STAMP when all are allowed.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_includes: SOURCE_DIR is not set")
endif()

set(violations)
set(checked 0)

# Checks every file of FILES against the folders ALLOWED (folder names, or header paths
# from the source root); RULE names the rule in the messages.
function(check_files rule allowed)
  set(found ${violations})
  set(count ${checked})
  foreach(f ${ARGN})
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
    get_filename_component(own ${rel} DIRECTORY)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    math(EXPR count "${count} + 1")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        list(APPEND found "${rel}: includes \"${path}\": name headers from the source root")
        continue()
      endif()
      if(NOT path MATCHES "/")
        continue()  # beside the file itself
      endif()
      # A folder of the table allows the headers under it (filter/effects: filter/effects/*.h).
      set(ok FALSE)
      foreach(a ${allowed} ${own})
        string(LENGTH "${a}/" n)
        string(SUBSTRING "${path}" 0 ${n} head)
        if(path STREQUAL a OR head STREQUAL "${a}/")
          set(ok TRUE)
          break()
        endif()
      endforeach()
      if(ok)
        continue()  # an allowed folder or header, or the file's own folder
      endif()
      list(APPEND found "${rel}: ${rule} may not include ${path}")
    endforeach()
  endforeach()
  set(violations ${found} PARENT_SCOPE)
  set(checked ${count} PARENT_SCOPE)
endfunction()

set(patterns *.h *.hpp *.cpp *.cxx *.inc *.rc)
macro(sources_of folder)
  set(globs)
  foreach(p ${patterns})
    list(APPEND globs ${SOURCE_DIR}/${folder}/${p})
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${globs})
endmacro()

foreach(sub ${RELIEVO_SUBSYSTEMS})
  sources_of(${sub})
  check_files(${sub} "${sub};${RELIEVO_USES_${sub}};${RELIEVO_SHARED_HEADERS}" ${files})
endforeach()

foreach(leaf ${RELIEVO_SHARED_HEADERS})
  sources_of(${leaf})
  check_files(${leaf} "${leaf};${RELIEVO_USES_${leaf}}" ${files})
endforeach()

sources_of(host)
check_files("the host" "host;${RELIEVO_HOST_HEADERS}" ${files})

set(test_allowed ${RELIEVO_SUBSYSTEMS} ${RELIEVO_SHARED_HEADERS} tests)
sources_of(tests/host)
set(host_tests ${files})
check_files("the host's tests" "${test_allowed};host" ${host_tests})
foreach(dir tests fuzz bench tools)
  sources_of(${dir})
  if(host_tests)
    list(REMOVE_ITEM files ${host_tests})
  endif()
  check_files("${dir}" "${test_allowed}" ${files})
endforeach()

if(violations)
  list(LENGTH violations n)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "${n} include(s) against the folder table (cmake/layers.cmake):\n  ${text}\n")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "check_includes: no sources under ${SOURCE_DIR}")
endif()
if(STAMP)
  file(WRITE ${STAMP} "${checked} files\n")
endif()
