# The include check on small trees of one file each: an include the table allows passes, one
# against it fails and names the file and the include.
#   cmake -DCHECK=<cmake/check_includes.cmake> -DWORK=<scratch folder> -P check_fixtures.cmake
cmake_minimum_required(VERSION 3.22)

# file under src/ | what it includes | pass or fail
set(CASES
  "granul/sim/rule.cpp|granul/sim/world.h|pass"
  "granul/sim/rule.cpp|engine/core/log.h|pass"
  "granul/sim/rule.cpp|granul/material.h|pass"
  "granul/sim/rule.cpp|rule_tables.h|pass"
  "granul/npc/tick.cpp|granul/sim/world.h|pass"
  "granul/npc/tick.cpp|granul/npc/people.h|pass"
  "granul/disasters/quake.cpp|granul/sim/world.h|pass"
  "granul/disasters/quake.cpp|granul/disasters/disasters.h|pass"
  "granul/game/frame.cpp|granul/granul_grid.h|pass"
  "granul/sim/rule.cpp|granul/granul_grid.h|fail"
  "granul/sim/rule.cpp|granul/hud/hud_state.h|fail"
  "granul/sim/rule.cpp|granul/material_names.h|fail"
  "granul/npc/tick.cpp|granul/granul_grid.h|fail"
  "granul/npc/tick.cpp|granul/disasters/disasters.h|fail"
  "granul/npc/tick.cpp|granul/hud/audio_state.h|fail"
  "granul/disasters/quake.cpp|granul/granul_grid.h|fail"
  "granul/disasters/quake.cpp|granul/npc/npc_state.h|fail"
  "granul/disasters/quake.cpp|granul/hud/audio_state.h|fail"
  "granul/disasters/quake.cpp|granul/game/game_state.h|fail"
  "granul/hud/panel.cpp|granul/disasters/disasters_rig.h|fail"
  "granul/hud/panel.cpp|granul/npc/people_rig.h|fail"
)

set(n 0)
set(wrong)
foreach(case IN LISTS CASES)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 inc)
  list(GET parts 2 want)
  math(EXPR n "${n} + 1")
  set(tree "${WORK}/case${n}")
  file(REMOVE_RECURSE "${tree}")
  get_filename_component(dir "${tree}/src/${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/rule_tables.h" "#pragma once\n")  # a neighbour, for the bare include
  file(WRITE "${tree}/src/${file}" "#include <vector>\n#include \"${inc}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")  # the message may be wrapped
  if(want STREQUAL "pass" AND NOT rc EQUAL 0)
    list(APPEND wrong "src/${file} including ${inc} should pass: ${out}")
  elseif(want STREQUAL "fail")
    string(FIND "${out}" "src/${file}: #include \"${inc}\"" at)
    if(rc EQUAL 0)
      list(APPEND wrong "src/${file} including ${inc} should fail, and passed")
    elseif(at EQUAL -1)
      list(APPEND wrong "src/${file} including ${inc} failed without naming the file and the include: ${out}")
    endif()
  endif()
endforeach()

if(wrong)
  string(REPLACE ";" "\n  " listed "${wrong}")
  message(FATAL_ERROR "the include check judged wrongly:\n  ${listed}")
endif()
message(STATUS "${n} trees judged as the table says")
