# Capture benchmark: hover repaint, result building with clipboard copy, PNG saving. The
# launch time and peak memory beside flameshot are measured by scripts/benchmark.sh.
if(TARGET screenshot)
  add_executable(capture_bench ${CMAKE_CURRENT_LIST_DIR}/capture_bench.cpp)
  target_include_directories(capture_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(capture_bench PRIVATE capture_editor)
endif()
