# Test programs are Windows programs: CTest runs them under Wine on the test bench.
#
# Four kinds of bench: "dual" (Xorg dummy, two monitors), "desktop" (the same with a window
# manager and a compositor, as a person's desktop), "single" (Xvfb, one monitor) and "no32"
# (as single, with the 32-bit loader hidden: how a host without 32-bit programs looks). Each
# bench is a CTest fixture that starts the X server before the first test needing it and
# stops it after the last one. scripts/wine-run runs a program on the bench named by
# SCREENSHOT_BENCH.

set(TESTBENCH_STATE_DIR ${CMAKE_BINARY_DIR}/testbench)
set(TESTBENCH_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/testbench.sh)
set(WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.in ${WINE_RUN} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})

# Tests of different benches run side by side (scripts/test.sh runs CTest in parallel), the
# tests of one bench one at a time: a test that needs the screen, the pointer or the clipboard
# to itself takes a bench of its kind from CTest (a resource with one slot a bench, in
# benches.json), and the kinds with the longest queues have more than one bench.
set(SCREENSHOT_BENCH_COPIES_dual 3 CACHE STRING "two-monitor benches the tests share out")
set(SCREENSHOT_BENCH_COPIES_desktop 2 CACHE STRING "desktop benches the tests share out")
set(SCREENSHOT_BENCH_COPIES_single 1)
set(SCREENSHOT_BENCH_COPIES_no32 1)
set(BENCH_PICK ${CMAKE_BINARY_DIR}/bench-pick)
configure_file(${PROJECT_SOURCE_DIR}/scripts/bench-pick.in ${BENCH_PICK} COPYONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

set(_bench_resources "")
foreach(kind dual desktop single no32)
  set(BENCHES_${kind} "")
  set(_ids "")
  foreach(copy RANGE 1 ${SCREENSHOT_BENCH_COPIES_${kind}})
    set(bench ${kind})
    if(copy GREATER 1)
      set(bench ${kind}-${copy})
    endif()
    list(APPEND BENCHES_${kind} ${bench})
    # (A resource's id takes no hyphen: dual_2 for the bench dual-2.)
    string(REPLACE "-" "_" id ${bench})
    list(APPEND _ids "{\"id\": \"${id}\", \"slots\": 1}")
    # Each bench keeps a desktop session attached to Wine's desktop, as a Windows machine's
    # shell. Programs on a test bench keep Wine's error messages (not its fixme or trace lines):
    # where Wine ends a program itself (an X display it could not open, say) the program exits
    # with 1, and that message, in the test's log of the program, is all that says why.
    add_test(NAME testbench_start_${bench}
             COMMAND ${CMAKE_COMMAND} -E env SCREENSHOT_DESKTOP_SESSION=$<TARGET_FILE:desktop_session>
                     WINEDEBUG=-all,err+all ${TESTBENCH_SCRIPT} start ${bench} ${TESTBENCH_STATE_DIR})
    add_test(NAME testbench_stop_${bench}
             COMMAND ${TESTBENCH_SCRIPT} stop ${bench} ${TESTBENCH_STATE_DIR})
    set_tests_properties(testbench_start_${bench} PROPERTIES FIXTURES_SETUP bench_${bench} TIMEOUT 300)
    set_tests_properties(testbench_stop_${bench} PROPERTIES FIXTURES_CLEANUP bench_${bench})
  endforeach()
  list(JOIN _ids ", " _ids)
  list(APPEND _bench_resources "\"${kind}\": [${_ids}]")
endforeach()
list(JOIN _bench_resources ",\n    " _bench_resources)
file(WRITE ${CMAKE_BINARY_DIR}/benches.json
     "{\n  \"version\": {\"major\": 1, \"minor\": 0},\n  \"local\": [{\n    ${_bench_resources}\n  }]\n}\n")

# bench_test_properties(NAME BENCH EXCLUSIVE) the bench properties of a test added with a
# command that starts with ${BENCH_PICK} BENCH: the benches of its kind started before it and
# stopped after it; with EXCLUSIVE, one of them to itself. A test without EXCLUSIVE runs on the
# first bench of the kind beside whatever runs there: it shows no window and touches neither
# the pointer nor the clipboard.
function(bench_test_properties name bench exclusive)
  list(TRANSFORM BENCHES_${bench} PREPEND bench_ OUTPUT_VARIABLE fixtures)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}" ENVIRONMENT "SCREENSHOT_BENCH=${bench}")
  if(exclusive)
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "${bench}:1")
  endif()
endfunction()

# add_wine_test(NAME name COMMAND target [args...] LABELS l... [BENCH dual|desktop|single|no32]
#               [EXCLUSIVE] [TIMEOUT s])
# EXCLUSIVE: the test moves the pointer or needs the screen to itself, so it takes a bench of
# its kind to itself; other tests may run beside tests without it.
function(add_wine_test)
  cmake_parse_arguments(T "EXCLUSIVE" "NAME;BENCH;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  if(NOT T_BENCH)
    set(T_BENCH dual)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  list(POP_FRONT T_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${BENCH_PICK} ${T_BENCH} ${WINE_RUN} ${program} ${T_COMMAND})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  bench_test_properties(${T_NAME} ${T_BENCH} "${T_EXCLUSIVE}")
endfunction()
