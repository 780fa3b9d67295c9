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
# to itself (EXCLUSIVE) takes a bench of its kind from CTest (a resource with one slot a bench,
# in benches.json), and the kinds with the longest queues have more than one bench. The tests
# that need no bench to themselves (no pointer, no clipboard; a window perhaps) run side by side
# on a bench of their own, <kind>-shared, where no test that needs a bench to itself runs.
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
  endforeach()
  list(JOIN _ids ", " _ids)
  list(APPEND _bench_resources "\"${kind}\": [${_ids}]")
endforeach()
list(JOIN _bench_resources ",\n    " _bench_resources)
file(WRITE ${CMAKE_BINARY_DIR}/benches.json
     "{\n  \"version\": {\"major\": 1, \"minor\": 0},\n  \"local\": [{\n    ${_bench_resources}\n  }]\n}\n")

# The fixture of a bench, made with the first test that needs it: a test that starts the bench
# before the first test on it, and one that stops it after the last.
function(_bench_fixture bench)
  get_property(made GLOBAL PROPERTY SCREENSHOT_FIXTURE_${bench})
  if(made)
    return()
  endif()
  set_property(GLOBAL PROPERTY SCREENSHOT_FIXTURE_${bench} TRUE)
  # Each bench keeps a desktop session attached to Wine's desktop, as a Windows machine's shell.
  # Programs on a test bench keep Wine's error messages (not its fixme or trace lines): where
  # Wine ends a program itself (an X display it could not open, say) the program exits with 1,
  # and that message, in the test's log of the program, is all that says why.
  add_test(NAME testbench_start_${bench}
           COMMAND ${CMAKE_COMMAND} -E env SCREENSHOT_DESKTOP_SESSION=$<TARGET_FILE:desktop_session>
                   WINEDEBUG=-all,err+all ${TESTBENCH_SCRIPT} start ${bench} ${TESTBENCH_STATE_DIR})
  add_test(NAME testbench_stop_${bench} COMMAND ${TESTBENCH_SCRIPT} stop ${bench} ${TESTBENCH_STATE_DIR})
  set_tests_properties(testbench_start_${bench} PROPERTIES FIXTURES_SETUP bench_${bench} TIMEOUT 300)
  set_tests_properties(testbench_stop_${bench} PROPERTIES FIXTURES_CLEANUP bench_${bench})
endfunction()

# add_bench_test(NAME name KIND dual|desktop|single|no32 [EXCLUSIVE] COMMAND command [args...])
# A test on a bench of KIND: with EXCLUSIVE on one of its benches to itself, whichever CTest
# hands it, else on <kind>-shared. SCREENSHOT_BENCH names the bench in the test's environment;
# "@bench@" in an argument becomes its name (the bench's env file:
# ${TESTBENCH_STATE_DIR}/@bench@.env).
function(add_bench_test)
  cmake_parse_arguments(B "EXCLUSIVE" "NAME;KIND" "COMMAND" ${ARGN})
  if(B_EXCLUSIVE)
    set(benches ${BENCHES_${B_KIND}})
    set(pick ${B_KIND})
  else()
    set(benches ${B_KIND}-shared)
    set(pick ${B_KIND}-shared)
  endif()
  set(fixtures "")
  foreach(bench ${benches})
    _bench_fixture(${bench})
    list(APPEND fixtures bench_${bench})
  endforeach()
  add_test(NAME ${B_NAME} COMMAND ${BENCH_PICK} ${pick} ${B_COMMAND})
  set_tests_properties(${B_NAME} PROPERTIES FIXTURES_REQUIRED "${fixtures}" ENVIRONMENT "SCREENSHOT_BENCH=${pick}")
  if(B_EXCLUSIVE)
    set_tests_properties(${B_NAME} PROPERTIES RESOURCE_GROUPS "${B_KIND}:1")
  endif()
endfunction()

# add_wine_test(NAME name COMMAND target [args...] LABELS l... [BENCH dual|desktop|single|no32]
#               [EXCLUSIVE] [TIMEOUT s])
# EXCLUSIVE: the test moves the pointer or needs the screen or the clipboard to itself, so it
# takes a bench of its kind to itself; the tests without it run side by side on a bench of
# their own.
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
  set(exclusive "")
  if(T_EXCLUSIVE)
    set(exclusive EXCLUSIVE)
  endif()
  add_bench_test(NAME ${T_NAME} KIND ${T_BENCH} ${exclusive} COMMAND ${WINE_RUN} ${program} ${T_COMMAND})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()
