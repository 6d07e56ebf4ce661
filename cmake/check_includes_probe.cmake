# The include check on a made-up tree: it must name exactly the wrong-way includes.
#   cmake -DWORK_DIR=DIR -P cmake/check_includes_probe.cmake
cmake_minimum_required(VERSION 3.20)

set(tree ${WORK_DIR}/include-probe)
file(REMOVE_RECURSE ${tree})

function(probe_file path)
  string(REPLACE ";" "\n" text "${ARGN}")
  file(WRITE ${tree}/${path} "${text}\n")
endfunction()

probe_file(platform/seam.h "#pragma once")
probe_file(services/start.cpp "#include \"services/start.h\"" "#include \"platform/seam.h\"" "#include <windows.h>")
probe_file(services/start_win.cpp "#if defined(_WIN32)" "  #  include \"controls/kit.h\"  // hidden" "#endif")
probe_file(raster/blit.cpp "#include \"composite/rows.h\"")
probe_file(composite/rows.cpp "#include \"raster/pixmap.h\"" "#include \"resources/ids.h\"")
probe_file(color/table.cpp "#include \"../raster/pixmap.h\"")
probe_file(filter/protocol/entry_dll.cpp "#include \"controls/slider.h\"" "#include \"display/view.h\""
  "#include \"filter/effects/effects.h\"")
probe_file(filter/effects/relief.cpp "#include \"filter/effects/shading.h\"" "#include \"filter/exchange/host_record.h\""
  "#include \"filter/protocol/run_state.h\"" "#include \"filter/dialogs/presets.h\"")
probe_file(filter/dialogs/preview.cpp "#include \"filter/effects/effects.h\"" "#include \"filter/protocol/filter_error.h\"")
probe_file(host/session.cpp "#include \"filter/exchange/host_record.h\"" "#include \"filter/protocol/host_memory.h\"")
probe_file(tests/raster/blit_test.cpp "#include \"tests/support/png_file.h\"" "#include \"host/image.h\"")
probe_file(tests/host/host_wintest.cpp "#include \"host/image.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)

set(expected
  "services/start_win.cpp: services may not include controls/kit.h"
  "color/table.cpp: includes \"../raster/pixmap.h\""
  "filter/effects/relief.cpp: filter/effects may not include filter/protocol/run_state.h"
  "filter/effects/relief.cpp: filter/effects may not include filter/dialogs/presets.h"
  "host/session.cpp: the host may not include filter/protocol/host_memory.h"
  "tests/raster/blit_test.cpp: tests may not include host/image.h")
set(failures)
if(result EQUAL 0)
  list(APPEND failures "the check passed a tree with wrong-way includes")
endif()
foreach(line ${expected})
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    list(APPEND failures "not reported: ${line}")
  endif()
endforeach()
if(NOT output MATCHES "6 include\\(s\\) against the folder table")
  list(APPEND failures "reported more or fewer than the six wrong includes")
endif()
if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "${text}\nthe check said:\n${output}")
endif()
file(REMOVE_RECURSE ${tree})
message(STATUS "the include check names exactly the wrong-way includes")
