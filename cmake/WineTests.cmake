# Test programs are Windows programs: CTest runs them under Wine on the test bench.
#
# Four benches: "dual" (Xorg dummy, two monitors), "desktop" (the same with a window manager
# and a compositor, as a person's desktop), "single" (Xvfb, one monitor) and "no32" (as
# single, with the 32-bit loader hidden: how a host without 32-bit programs looks).
# Each is a CTest fixture that starts the X server before the first test needing it and
# stops it after the last one. scripts/wine-run runs a program on the bench named by
# SCREENSHOT_BENCH.

set(TESTBENCH_STATE_DIR ${CMAKE_BINARY_DIR}/testbench)
set(TESTBENCH_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/testbench.sh)
set(WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.in ${WINE_RUN} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})

foreach(bench dual desktop single no32)
  # Each bench keeps a desktop session attached to Wine's desktop, as a Windows machine's shell.
  # Programs on a test bench keep Wine's error messages (not its fixme or trace lines): where
  # Wine ends a program itself (an X display it could not open, say) the program exits with 1,
  # and that message, in the test's log of the program, is all that says why.
  add_test(NAME testbench_start_${bench}
           COMMAND ${CMAKE_COMMAND} -E env SCREENSHOT_DESKTOP_SESSION=$<TARGET_FILE:desktop_session>
                   WINEDEBUG=-all,err+all ${TESTBENCH_SCRIPT} start ${bench} ${TESTBENCH_STATE_DIR})
  add_test(NAME testbench_stop_${bench}
           COMMAND ${TESTBENCH_SCRIPT} stop ${bench} ${TESTBENCH_STATE_DIR})
  set_tests_properties(testbench_start_${bench} PROPERTIES FIXTURES_SETUP bench_${bench}
                       RESOURCE_LOCK display_${bench} TIMEOUT 300)
  set_tests_properties(testbench_stop_${bench} PROPERTIES FIXTURES_CLEANUP bench_${bench}
                       RESOURCE_LOCK display_${bench})
endforeach()

# add_wine_test(NAME name COMMAND target [args...] LABELS l... [BENCH dual|desktop|single|no32]
#               [EXCLUSIVE] [TIMEOUT s])
# EXCLUSIVE: the test moves the pointer or needs the screen to itself, so it takes the
# bench's lock; other tests on that bench may run beside tests without it.
function(add_wine_test)
  cmake_parse_arguments(T "EXCLUSIVE" "NAME;BENCH;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  if(NOT T_BENCH)
    set(T_BENCH dual)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    FIXTURES_REQUIRED bench_${T_BENCH}
    ENVIRONMENT "SCREENSHOT_BENCH=${T_BENCH}"
    TIMEOUT ${T_TIMEOUT})
  if(T_EXCLUSIVE)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK display_${T_BENCH})
  endif()
endfunction()
