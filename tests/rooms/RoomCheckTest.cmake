# cmake -DCHECK=<RoomCheck.cmake> -DWORK=<empty folder of the test's own> -P RoomCheckTest.cmake
set(failures 0)

# A fixture tree: game/rooms/ with rooms "low" and "high" (high may include low and the top
# folder), plus a layer without rooms.txt that nothing checks.
function(make_tree root)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/game/rooms/rooms.txt" "# rule\n\n.:\nlow: .\nhigh: . low   # high stands on low\n")
  file(WRITE "${root}/game/rooms/Top.h" "#pragma once\n")
  file(WRITE "${root}/game/rooms/low/Low.h" "#pragma once\n#include \"game/rooms/Top.h\"\n#include \"game/other/x/Any.h\"\n")
  file(WRITE "${root}/game/rooms/low/Low.cpp"
    "#include \"game/rooms/low/Low.h\"\n// a line with ; and [ brackets ]\n\nint a[2];\n")
  file(WRITE "${root}/game/rooms/high/High.cpp"
    "#include \"game/rooms/high/High.h\"\n#include \"game/rooms/low/Low.h\"\n#include \"game/below/Below.h\"\n")
  file(WRITE "${root}/game/rooms/high/High.h" "#pragma once\n")
  file(WRITE "${root}/game/other/x/Any.h" "#include \"game/other/y/Any.h\"\n")
endfunction()

# Runs the check on `root`; `expect_ok` TRUE or FALSE; each further argument must appear in its output.
function(expect root expect_ok)
  execute_process(COMMAND ${CMAKE_COMMAND} -DGAME_DIR=${root}/game -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  set(bad FALSE)
  if(expect_ok AND NOT rc EQUAL 0)
    set(bad TRUE)
  elseif(NOT expect_ok AND rc EQUAL 0)
    set(bad TRUE)
  endif()
  foreach(text ${ARGN})
    string(FIND "${all}" "${text}" at)
    if(at EQUAL -1)
      set(bad TRUE)
      message("missing from the output: ${text}")
    endif()
  endforeach()
  if(bad)
    message("FAILED on ${root} (exit ${rc}):\n${all}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

# The sound tree passes.
make_tree("${WORK}/sound")
expect("${WORK}/sound" TRUE)

# low may not include high (line 3, after a line with list characters in it), nor the top folder
# include another room's file.
make_tree("${WORK}/include")
file(WRITE "${WORK}/include/game/rooms/low/Low.cpp"
  "#include \"game/rooms/low/Low.h\"\n// a ; and [\n  #  include \"game/rooms/high/High.h\"\n")
file(WRITE "${WORK}/include/game/rooms/Top.h" "#pragma once\n\n#include \"game/rooms/low/Low.h\"\n")
expect("${WORK}/include" FALSE
  "game/rooms/low/Low.cpp:3: room \"low\""
  "\"game/rooms/high/High.h\""
  "game/rooms/Top.h:3: room \".\"")

# A room folder without a line fails, and so do its includes of other rooms.
make_tree("${WORK}/unlisted")
file(WRITE "${WORK}/unlisted/game/rooms/extra/Extra.cpp" "#include \"game/rooms/low/Low.h\"\n")
expect("${WORK}/unlisted" FALSE
  "room folder \"game/rooms/extra\" has no line"
  "game/rooms/extra/Extra.cpp:1: room \"extra\"")

# A line naming a missing folder, as a room or as one it may include, fails.
make_tree("${WORK}/missing")
file(APPEND "${WORK}/missing/game/rooms/rooms.txt" "gone: .\nlow2: high nowhere\n")
file(MAKE_DIRECTORY "${WORK}/missing/game/rooms/low2")
expect("${WORK}/missing" FALSE
  "rooms.txt:6: no room folder \"game/rooms/gone\""
  "rooms.txt:7: no room folder \"game/rooms/nowhere\"")

if(failures GREATER 0)
  message(FATAL_ERROR "room check test: ${failures} case(s) failed")
endif()
message("room check test: all cases passed")
