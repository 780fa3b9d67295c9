# Pinned-window benchmark: the pin ending, a zoom step and a drag move of a 1920x1080 pin,
# with the program's resources. bench/pin_idle.py measures the real program's memory and
# idle processor time with a pinned capture (scripts/benchmark.sh runs both).
if(TARGET program_application)
  add_executable(pin_bench ${CMAKE_CURRENT_LIST_DIR}/pin_bench.cpp ${SCREENSHOT_RC})
  add_dependencies(pin_bench screenshot_images)
  target_include_directories(pin_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(pin_bench PRIVATE program_application)
endif()

# Leak soak: hours of use of a capture and its pin, and what the process holds before and after
# (scripts/leak-soak.sh runs it on the bench).
if(TARGET usage_cycles)
  add_executable(leak_soak ${CMAKE_CURRENT_LIST_DIR}/leak_soak.cpp ${SCREENSHOT_RC})
  add_dependencies(leak_soak screenshot_images)
  target_link_libraries(leak_soak PRIVATE usage_cycles)
endif()
